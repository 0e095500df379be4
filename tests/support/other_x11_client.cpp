/*
 * Opens a second X connection to the default display and maps a 100x100 window of its own that
 * listens for key presses. Its methods act as another client would: they move the focus, send
 * close requests, and grab or release keys on the root window. Most of them end with sync, so the
 * server has handled the request before they return. key_presses drains this connection's queue
 * and counts the presses that arrived.
 */
#include "support/other_x11_client.h"

#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <cstring>

other_x11_client::other_x11_client() : connection_(xcb_connect(nullptr, nullptr)) {
    // Uses the first screen of the display.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
    root_ = screen->root;
    window_ = xcb_generate_id(connection());
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(connection(), XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    xcb_map_window(connection(), window_);
    sync();
}

void other_x11_client::take_focus() { give_focus_to(window_); }

void other_x11_client::give_focus_to(xcb_window_t window) {
    xcb_set_input_focus(connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

void other_x11_client::ask_to_close(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask and no propagation, the X server delivers the event to the client
    // that created the window.
    xcb_send_event(connection(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    sync();
}

xcb_atom_t other_x11_client::atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, std::strlen(name), name), nullptr);
    // A failed lookup yields XCB_ATOM_NONE.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_keycode_t other_x11_client::keycode(xcb_keysym_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection());
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // Only the first keycode that produces the keysym is used, and 0 means none does; the symbol
    // table is built anew and freed on every call.
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

bool other_x11_client::grab(xcb_keycode_t key, uint16_t modifiers) {
    xcb_generic_error_t* error = xcb_request_check(
        connection(), xcb_grab_key_checked(connection(), 1, root_, modifiers, key,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return !error;
}

void other_x11_client::ungrab(xcb_keycode_t key, uint16_t modifiers) {
    xcb_ungrab_key(connection(), key, root_, modifiers);
    sync();
}

int other_x11_client::key_presses() {
    sync();
    int presses = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection())) {
        // The top bit marks events that arrived through SendEvent; masking it off counts those
        // presses as well.
        presses += (event->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(event);
    }
    return presses;
}

// A round trip: every request sent before it has been handled.
void other_x11_client::sync() {
    // The reply is freed unread, because only its arrival matters.
    std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
}
