#pragma once
// Closes asked for while a window's handler runs take effect once the handler is done.

#include <QCoreApplication>
#include <QPointer>

// Runs the pending events a few times; whether the window is gone then.
template <class window_type>
bool gone_after_pending_events(const QPointer<window_type>& window) {
    for (int tries = 0; tries < 50 && window; ++tries) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return window.isNull();
}
