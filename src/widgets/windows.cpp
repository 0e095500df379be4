/*
 * Deletes the top-level windows, then runs queued deferred deletions so objects already given to
 * deleteLater go too.
 */
#include "widgets/windows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void close_all_windows() {
    // QPointer turns to null when deleting one window takes another along, and deleting null does
    // nothing.
    QList<QPointer<QWidget>> left;
    for (QWidget* window : QApplication::topLevelWidgets()) left << window;
    for (const QPointer<QWidget>& window : left) delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
