#pragma once
// The capture window, opened window-modal over the search window by its query.

#include <QDialog>

#include "capture/core/capture_state.h"
#include "capture/core/edition.h"

class database_connection;

class capture_window : public QDialog {
    Q_OBJECT
  public:
    capture_window(capture_state& state, const edition& edition, database_connection& suggestions,
                   QWidget* parent);

  private:
    capture_state& state_;
    const edition& edition_;
    database_connection& suggestions_;
};

// The search window's capture_window_opener: builds the window, opens it window-modal and lets
// it delete itself when closed.
void open_capture_window(capture_state& state, const edition& edition,
                         database_connection& suggestions, QWidget* parent);
