#include "widgets/hotkeys_shortcut.h"

#include <QWidget>

shortcut_hotkey_facility::~shortcut_hotkey_facility() {
    for (const auto& [id, shortcut] : shortcuts_) delete shortcut.data();
}

hotkey_failure shortcut_hotkey_facility::grab_key(int id, QWidget* window, int key_character) {
    // Qt's key codes of printable ASCII characters are the characters, letters in upper case;
    // a shortcut also matches the same key on the keypad.
    const int key =
        key_character >= 'a' && key_character <= 'z' ? key_character - 'a' + 'A' : key_character;
    auto* shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, id] { key_pressed(id); });
    shortcuts_[id] = shortcut;
    return hotkey_failure::none;
}

void shortcut_hotkey_facility::release_key(int id) {
    const auto found = shortcuts_.find(id);
    if (found == shortcuts_.end()) return;
    delete found->second.data();  // gone already with its window
    shortcuts_.erase(found);
}
