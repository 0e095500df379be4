#include "widgets/key_press_tracker.h"

#include <QKeyEvent>

namespace {

// The physical key where the platform names it: a key's press and release can differ in
// key() when a modifier changes in between.
int key_identity(const QKeyEvent* key) {
    return key->nativeScanCode() != 0 ? static_cast<int>(key->nativeScanCode()) : key->key();
}

// X11 repeats a held key as a release and a press with one time stamp, and Qt does not always
// mark them as repeats; the last release tells them apart. One keyboard serves every window, so
// every tracker shares it.
struct key_release {
    const QObject* control = nullptr;
    int key = 0;
    quint64 time = 0;
    bool counted = false;
};
key_release last_release;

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
            if (key->timestamp() != 0 && key->timestamp() == last_release.time &&
                held.second == last_release.key) {
                // The press half of a repeat: the key never went up. It stays where it went down.
                if (!last_release.counted || last_release.control != control) return false;
            }
            held_.insert(held);
            return true;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->isAutoRepeat()) return false;
            const bool counted = held_.erase({control, key_identity(key)}) != 0;
            last_release = {control, key_identity(key), key->timestamp(), counted};
            return counted;
        }
        default:
            return false;
    }
}
