#pragma once
// The capture window's two short sounds (WAV, made by scripts/make_photo_sounds.py), carried in
// the program.

#include <string_view>

// A shutter's click, played once after each capture.
std::string_view embedded_capture_sound();
// A short rising chime, played once after each store that was not refused.
std::string_view embedded_store_sound();
