#pragma once
// The edition's capture control: written to the temporary folder and registered when the search
// window is created, unregistered when it goes.

#include "capture/core/capture_state.h"
#include "capture/core/edition.h"

// Sets control_temp_path; writes the stored control there when no file is there yet (an existing
// file is kept as it is) and registers it. A path where no control file could be placed is not
// registered. Failures are not shown, only logged: the capture window finds the control
// unregistered, and control_registration_timed_out tells it when the registry's lock was the cause.
void deploy_control(capture_state& state, const edition& edition);

// Removes the registration of the file at control_temp_path; the file stays.
void remove_control(const capture_state& state, const edition& edition);
