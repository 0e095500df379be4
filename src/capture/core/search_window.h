#pragma once
// The record search window, the capture program's main window after the login.

#include <QWidget>

#include "capture_state.h"
#include "edition.h"

class search_window : public QWidget {
    Q_OBJECT
  public:
    search_window(capture_state& state, const edition& edition);

  private:
    capture_state& state_;
    const edition& edition_;
};
