/*
 * Keeps the program's hot-key registrations in a map by id and leaves holding the key to a derived
 * facility's grab_key and release_key. Registering normalises the character, refuses a key already
 * registered, grabs it, and then records it with its release tied to the destruction of window or
 * receiver. A press is queued to the receiver and looked up again when it runs, so a key released
 * in between drops the press.
 */
#include "widgets/hotkeys.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(hotkey_log, "tavrosin.hotkeys")

namespace {

const char* failure_text(hotkey_failure failure) {
    switch (failure) {
        case hotkey_failure::none:
            break;
        case hotkey_failure::no_key_types_it:
            return "no key types that character";
        case hotkey_failure::held_by_this_program:
            return "the program holds that key already";
        case hotkey_failure::held_by_another_program:
            return "another program holds that key";
    }
    return "";
}

}  // namespace

hotkey_facility::~hotkey_facility() = default;

// For example 'A' (65) gives 'a' (97), '+' stays '+', and a tab (9) or 0x7F gives 0.
int hotkey_facility::key_character(int character_code) {
    if (character_code < 0x20 || character_code > 0x7E) return 0;
    if (character_code >= 'A' && character_code <= 'Z') return character_code - 'A' + 'a';
    return character_code;
}

hotkey_registration hotkey_facility::register_hotkey(QWidget* window, QObject* receiver,
                                                     int character_code, press_handler on_press) {
    Q_ASSERT(window && receiver);
    const int key = key_character(character_code);
    hotkey_failure failure = key ? hotkey_failure::none : hotkey_failure::no_key_types_it;
    // The check compares normalised keys, so registering 'A' fails once 'a' is held.
    for (const auto& [id, held] : registrations_)
        if (held.key_character == key) failure = hotkey_failure::held_by_this_program;
    // The number is kept only on success, so a failed attempt uses up no id; ids start at 1, which
    // leaves 0 meaning none.
    const int id = last_id_ + 1;
    if (failure == hotkey_failure::none) failure = grab_key(id, window, key);
    if (failure != hotkey_failure::none) {
        qCWarning(hotkey_log) << "the hot key for character code" << character_code
                              << "was not registered:" << failure_text(failure);
        return {0, failure};
    }
    last_id_ = id;
    registrations_[id] = {window, receiver, key, std::move(on_press)};
    // With connections_ as their context, these connections end with the facility, so a window
    // destroyed later calls no forget on it.
    QObject::connect(window, &QObject::destroyed, &connections_, [this, id] { forget(id); });
    QObject::connect(receiver, &QObject::destroyed, &connections_, [this, id] { forget(id); });
    return {id, hotkey_failure::none};
}

void hotkey_facility::unregister_hotkey(QWidget* window, int id) {
    const auto found = registrations_.find(id);
    if (found != registrations_.end() && found->second.window == window) forget(id);
}

void hotkey_facility::forget(int id) {
    if (registrations_.erase(id)) release_key(id);
}

void hotkey_facility::key_pressed(int id) {
    const auto found = registrations_.find(id);
    if (found == registrations_.end() || !found->second.receiver) return;
    QMetaObject::invokeMethod(
        found->second.receiver,
        [facility = QPointer<QObject>(&connections_), this, id] {
            if (facility) run_handler(id);
        },
        Qt::QueuedConnection);
}

void hotkey_facility::run_handler(int id) {
    // Released between the press and now: the press is dropped.
    const auto found = registrations_.find(id);
    if (found == registrations_.end() || !found->second.receiver) return;
    // A copy, because the handler may erase its own registration while it runs.
    const press_handler on_press = found->second.on_press;  // the handler may unregister
    on_press(id);
}
