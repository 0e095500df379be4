// ask_to_close WINDOW [--focus]: asks an X window to close as a window manager does, from an X
// connection of its own, after giving it the focus when told to.

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "support/other_x11_client.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--focus") != 0)) {
        std::cerr << "usage: ask_to_close WINDOW [--focus]\n";
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    other_x11_client client;
    if (argc == 3) client.give_focus_to(window);
    client.ask_to_close(window);
    return 0;
}
