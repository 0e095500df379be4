#include "platform/key_press_tracker.h"

#include <QKeyEvent>

namespace {

// The physical key where the platform names it: a key's press and release can differ in
// key() when a modifier changes in between.
int key_identity(const QKeyEvent* key) {
    return key->nativeScanCode() != 0 ? static_cast<int>(key->nativeScanCode()) : key->key();
}

}  // namespace

bool key_press_tracker::pressed_here(const QObject* control, const QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusOut:
            std::erase_if(held_, [control](const auto& held) { return held.first == control; });
            return false;
        case QEvent::KeyPress: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const std::pair held(control, key_identity(key));
            if (key->isAutoRepeat()) return held_.contains(held);
            held_.insert(held);
            return true;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->isAutoRepeat()) return false;
            return held_.erase({control, key_identity(key)}) != 0;
        }
        default:
            return false;
    }
}
