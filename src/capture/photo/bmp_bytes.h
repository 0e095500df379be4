#pragma once
// The grabbed frame as one BMP file image in memory, and back: 24 bits a pixel in the order blue,
// green, red, rows bottom-up, each row padded with zero bytes to a multiple of 4 bytes, behind a
// 14-byte file header and a 40-byte info header with no colour table.

#include <string>
#include <string_view>

#include "capture/core/capture_state.h"

// The image the clipboard gives, as that BMP file image; "" when there is no image (the grab
// left no bitmap on the clipboard), which tells a failed grab.
std::string clipboard_bitmap_to_bmp_bytes(const QImage& clipboard_image);

// The image becomes the picture that BMP bytes of that form hold, as a 32-bit image, in its own
// pixel memory when it has that size already (a frame a grab need not fault in anew). False,
// with the image unchanged, for bytes of any other form (empty ones included).
bool load_image_bytes(image_object& image, std::string_view bmp_bytes);
