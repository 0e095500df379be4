#pragma once
// Which hot-key facility the program runs on: the X11 key grab where there is an X11
// connection, the application shortcut elsewhere.

#include <memory>

#include "widgets/hotkeys.h"

std::unique_ptr<hotkey_facility> create_hotkey_facility();
