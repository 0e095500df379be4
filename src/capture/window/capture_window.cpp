#include "capture/window/capture_window.h"

capture_window::capture_window(capture_state& state, const edition& edition,
                               database_connection& suggestions, QWidget* parent)
    : QDialog(parent), state_(state), edition_(edition), suggestions_(suggestions) {
    setWindowTitle(QStringLiteral("开始采集！"));
    setGeometry(50, 50, 925, 686);
}

void open_capture_window(capture_state& state, const edition& edition,
                         database_connection& suggestions, QWidget* parent) {
    auto* window = new capture_window(state, edition, suggestions, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}
