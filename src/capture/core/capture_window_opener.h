#pragma once
// How the search window opens the capture window without depending on it: the program's entry
// hands the search window a routine that builds the capture window and opens it window-modal
// (QDialog::open), so the query handler returns at once instead of running a nested loop.

#include <functional>

#include "capture/core/capture_state.h"
#include "capture/core/edition.h"

class QWidget;
class database_connection;

// parent: the search window; suggestions: its database control, which the capture window's own
// search box borrows while it is open.
using capture_window_opener =
    std::function<void(capture_state& state, const edition& edition,
                       database_connection& suggestions, QWidget* parent)>;
