#include "search_window.h"

search_window::search_window(capture_state& state, const edition& edition)
    : state_(state), edition_(edition) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(edition_.search_window_title));
    setGeometry(50, 50, 603, 353);
}
