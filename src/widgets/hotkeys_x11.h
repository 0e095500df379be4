#pragma once
// Hot keys on X11: the key grabbed on the root window, with every CapsLock and NumLock state.

#include <memory>

#include "widgets/hotkeys.h"

// nullptr when the program does not run on an X11 connection.
std::unique_ptr<hotkey_facility> create_x11_hotkey_facility();
