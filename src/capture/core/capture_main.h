#pragma once
// The entry of both editions of the capture program.

#include "capture/core/capture_window_opener.h"
#include "capture/core/edition.h"

// Runs the capture program; returns its exit code (0 when its last window is gone).
// "--set-login" asks on the terminal for the login account instead.
int capture_main(int argc, char** argv, const edition& edition, capture_window_opener open_capture);
