// The A edition's fixed store key: "+" stores the shown record's photo from anywhere in the
// system while the window is open, whatever the configurable key box holds.

#include <QLabel>

#include "capture/window/capture_window.h"

namespace {
constexpr int plus_character_code = 43;
}  // namespace

// Registered before the configurable key, so that a "+" typed into the key box finds "+" taken.
// A key that cannot be had is logged by the facility and told to nobody: the operator did not
// choose it, and the configurable key and the store button still store.
void capture_window::register_plus_hotkey() {
    state_.plus_hotkey_id = hotkeys_
                                ->register_hotkey(this, 标签_hot2, plus_character_code,
                                                  [this](int id) { plus_hotkey_pressed(id); })
                                .id;
}

void capture_window::plus_hotkey_pressed(int id) {
    if (!answering_a_question() && id == state_.plus_hotkey_id) store_photo_button_clicked();
}
