#pragma once
// The capture window, opened as a modal dialog over the search window by its query.

#include <QDialog>

#include "capture/core/capture_state.h"
#include "capture/core/edition.h"

class capture_window : public QDialog {
    Q_OBJECT
  public:
    capture_window(capture_state& state, const edition& edition, QWidget* parent);

  private:
    capture_state& state_;
    const edition& edition_;
};
