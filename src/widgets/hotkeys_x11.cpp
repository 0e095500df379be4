/*
 * Grabs hot keys on the root window of the X server's first screen and turns their key events into
 * key_pressed calls. create_x11_hotkey_facility builds the facility only when Qt runs on an XCB
 * connection; the constructor reads which modifier bit NumLock sets and installs the object as a
 * native event filter. grab_key finds the keycodes that type the character, plus the keypad key
 * for + - * /, and grabs each once per combination of CapsLock and NumLock, since a grab matches
 * one exact modifier state. nativeEventFilter strips those lock bits from incoming keys and looks
 * them up in grabs_; release_key and the destructor undo the same set of grabs.
 */
#include "widgets/hotkeys_x11.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(hotkey_log)

namespace {

constexpr xcb_keysym_t keysym_num_lock = 0xff7f;
// Shift, Lock, Control and Mod1 to Mod5; masking the event state with these keeps mouse button
// bits in the state from spoiling a match.
constexpr uint16_t relevant_modifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK |
                                        XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 |
                                        XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// The keypad's keys that type a character whatever the NumLock state.
xcb_keysym_t keypad_keysym(int character) {
    switch (character) {
        case '+':
            return 0xffab;  // KP_Add
        case '-':
            return 0xffad;  // KP_Subtract
        case '*':
            return 0xffaa;  // KP_Multiply
        case '/':
            return 0xffaf;  // KP_Divide
    }
    // 0 means no keypad key; grab_key tests the result as a condition, so 0 skips the keypad
    // lookup.
    return 0;
}

// modifiers holds only the base state; the lock bits from lock_states() are added at grab and
// ungrab time, and the filter strips them before comparing.
struct grabbed_key {
    xcb_keycode_t keycode;
    uint16_t modifiers;  // Shift or none; the lock states are grabbed besides
};

// Lets unique_ptr free the symbol table on every return path of grab_key and num_lock_modifier.
struct key_symbols_deleter {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// Both bases on one object, so the same instance holds the grabs and sees the raw XCB events they
// produce.
class x11_hotkey_facility final : public hotkey_facility, public QAbstractNativeEventFilter {
  public:
    x11_hotkey_facility(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root), num_lock_(num_lock_modifier()) {
        qGuiApp->installNativeEventFilter(this);
    }
    ~x11_hotkey_facility() override {
        qGuiApp->removeNativeEventFilter(this);
        for (const auto& [id, keys] : grabs_) ungrab(keys);
        // xcb_ungrab_key only queues requests; the flush sends them before the connection is used
        // by anything else.
        xcb_flush(connection_);
    }
    bool system_wide() const override { return true; }

    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
        // Qt's XCB platform names its events this way; events of any other type name pass through
        // untouched.
        if (event_type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The mask clears the high bit that marks an event sent by another client, so such events
        // match like real ones.
        const uint8_t type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != root_) return false;  // typed into a window of ours, not grabbed
        // Example: Shift plus a grabbed key with CapsLock on and NumLock as Mod2 arrives as
        // Shift|Lock|Mod2 and leaves Shift, matching a grabbed_key whose modifiers are Shift.
        const uint16_t modifiers = key->state & relevant_modifiers & ~lock_modifiers();
        for (const auto& [id, keys] : grabs_)
            for (const grabbed_key& grabbed : keys)
                if (grabbed.keycode == key->detail && grabbed.modifiers == modifiers) {
                    if (type == XCB_KEY_PRESS) key_pressed(id);
                    // A matching release is also consumed, so neither half reaches Qt, but only
                    // the press calls key_pressed.
                    return true;
                }
        return false;
    }

  private:
    // The window is unused: every grab is on the root window.
    hotkey_failure grab_key(int id, QWidget*, int key_character) override {
        const std::unique_ptr<xcb_key_symbols_t, key_symbols_deleter> symbols(
            xcb_key_symbols_alloc(connection_));
        // Without a symbol table no keycode can be looked up, so this reports the same failure as
        // a character no key types.
        if (!symbols) return hotkey_failure::no_key_types_it;
        std::vector<grabbed_key> keys = keys_typing(symbols.get(), key_character);
        // Example: '+' also adds the keys typing KP_Add, usually grabbed without Shift since
        // KP_Add sits on their first level.
        if (const xcb_keysym_t keypad = keypad_keysym(key_character)) {
            const std::vector<grabbed_key> more = keys_typing(symbols.get(), keypad);
            keys.insert(keys.end(), more.begin(), more.end());
        }
        if (keys.empty()) return hotkey_failure::no_key_types_it;

        // owner_events off: a press reaches the root window even while one of our own windows has
        // the focus, instead of being typed into it.
        std::vector<xcb_void_cookie_t> cookies;
        // One checked request per key and lock state: two keys with NumLock known give 2 × 4 = 8
        // requests.
        for (const grabbed_key& key : keys)
            for (uint16_t locks : lock_states())
                cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, key.modifiers | locks,
                                                       key.keycode, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
        bool held_elsewhere = false;
        for (xcb_void_cookie_t cookie : cookies)
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                // XCB_ACCESS means another client already grabs that key and modifier combination;
                // other errors are only logged and do not fail the grab.
                held_elsewhere = held_elsewhere || error->error_code == XCB_ACCESS;
                if (error->error_code != XCB_ACCESS)
                    qCWarning(hotkey_log) << "key grab failed with X error" << error->error_code;
                // xcb_request_check hands back an error allocated with malloc that the caller must
                // free.
                std::free(error);
            }
        if (held_elsewhere) {
            ungrab(keys);  // the grabs that succeeded; another client's stay as they are
            xcb_flush(connection_);
            return hotkey_failure::held_by_another_program;
        }
        grabs_[id] = std::move(keys);
        return hotkey_failure::none;
    }

    void release_key(int id) override {
        const auto found = grabs_.find(id);
        // An id that was never grabbed, or is already released, is ignored.
        if (found == grabs_.end()) return;
        ungrab(found->second);
        xcb_flush(connection_);
        grabs_.erase(found);
    }

    // The keys that type the keysym without modifiers or with Shift alone (its first two levels).
    std::vector<grabbed_key> keys_typing(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) const {
        std::vector<grabbed_key> keys;
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
        // The keycode list is allocated with malloc and ends at XCB_NO_SYMBOL, or is null when
        // nothing types the keysym; the loop covers both.
        for (xcb_keycode_t* keycode = keycodes; keycode && *keycode != XCB_NO_SYMBOL; ++keycode)
            for (uint16_t level : {0, 1})
                if (xcb_key_symbols_get_keysym(symbols, *keycode, level) == keysym) {
                    keys.push_back({*keycode, level ? uint16_t{XCB_MOD_MASK_SHIFT} : uint16_t{0}});
                    // Stops at the first level that matches, so a key typing the keysym on both
                    // levels is grabbed once, without Shift.
                    break;
                }
        std::free(keycodes);
        return keys;
    }

    // The modifier bit that NumLock sets (usually Mod2), from the server's modifier map.
    uint16_t num_lock_modifier() const {
        const std::unique_ptr<xcb_key_symbols_t, key_symbols_deleter> symbols(
            xcb_key_symbols_alloc(connection_));
        xcb_keycode_t* num_lock_keys =
            symbols ? xcb_key_symbols_get_keycode(symbols.get(), keysym_num_lock) : nullptr;
        xcb_get_modifier_mapping_reply_t* mapping = xcb_get_modifier_mapping_reply(
            connection_, xcb_get_modifier_mapping(connection_), nullptr);
        uint16_t mask = 0;
        if (mapping && num_lock_keys) {
            const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(mapping);
            const int per_modifier = mapping->keycodes_per_modifier;
            // The map holds keycodes_per_modifier keycodes for each of the 8 modifiers Shift,
            // Lock, Control, Mod1 to Mod5; NumLock found in the Mod2 row (index 4) gives 1 << 4,
            // and !mask stops at the first row found.
            for (int modifier = 0; modifier < 8 && !mask; ++modifier)
                for (int i = 0; i < per_modifier; ++i)
                    for (xcb_keycode_t* key = num_lock_keys; *key != XCB_NO_SYMBOL; ++key)
                        if (map[modifier * per_modifier + i] == *key)
                            mask = uint16_t(1 << modifier);
        }
        std::free(mapping);
        std::free(num_lock_keys);
        return mask;
    }

    // The bits dropped from a key's state before matching, so CapsLock and NumLock never keep a
    // hot key from firing.
    uint16_t lock_modifiers() const { return XCB_MOD_MASK_LOCK | num_lock_; }

    std::vector<uint16_t> lock_states() const {
        // Two states when no key is NumLock, four otherwise: none, CapsLock, NumLock and both.
        if (!num_lock_) return {0, XCB_MOD_MASK_LOCK};
        return {0, XCB_MOD_MASK_LOCK, num_lock_, uint16_t(XCB_MOD_MASK_LOCK | num_lock_)};
    }

    // Repeats grab_key's combinations exactly; it does not flush, so each caller flushes after it.
    void ungrab(const std::vector<grabbed_key>& keys) const {
        for (const grabbed_key& key : keys)
            for (uint16_t locks : lock_states())
                xcb_ungrab_key(connection_, key.keycode, root_, key.modifiers | locks);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    const uint16_t num_lock_;  // the modifier bit NumLock sets; 0 when no key is NumLock
    // Each hot key's id with the keys grabbed for it, all with every lock state.
    std::map<int, std::vector<grabbed_key>> grabs_;
};

}  // namespace

// Uses the first screen's root window; nullptr without a QGuiApplication, without an X11
// connection or without any screen.
std::unique_ptr<hotkey_facility> create_x11_hotkey_facility() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullptr;
    return std::make_unique<x11_hotkey_facility>(connection, screen->root);
}
