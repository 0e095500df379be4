#include "capture/window/capture_window.h"

capture_window::capture_window(capture_state& state, const edition& edition, QWidget* parent)
    : QDialog(parent), state_(state), edition_(edition) {
    setWindowTitle(QStringLiteral("开始采集！"));
    setGeometry(50, 50, 925, 686);
}
