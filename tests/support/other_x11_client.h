#pragma once
// Another X program, for tests on a real X server: a window of its own that can hold the
// keyboard focus and hears the key presses that reach it, and key grabs of its own.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

class other_x11_client {
  public:
    other_x11_client();

    // The keyboard focus to its own window, or to the given one.
    void take_focus();
    void give_focus_to(xcb_window_t window);

    // Asks the window to close as a window manager does: WM_DELETE_WINDOW, sent to the client
    // that made it.
    void ask_to_close(xcb_window_t window);

    // The keycode that types the keysym without modifiers.
    xcb_keycode_t keycode(xcb_keysym_t keysym);
    bool grab(xcb_keycode_t key, uint16_t modifiers);
    void ungrab(xcb_keycode_t key, uint16_t modifiers);
    // The key presses that reached its window since the last call.
    int key_presses();

  private:
    xcb_connection_t* connection() const { return connection_.get(); }
    void sync();
    xcb_atom_t atom(const char* name);

    struct disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    std::unique_ptr<xcb_connection_t, disconnect> connection_;
    xcb_window_t root_ = 0, window_ = 0;
};
