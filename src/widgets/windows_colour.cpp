/*
 * Converts by byte shifts: Windows value 0x0000FF gives pure red, and pure red converts back to
 * 0x0000FF.
 */
#include "widgets/windows_colour.h"

QColor colour_of(int32_t windows_colour) {
    const auto value = static_cast<uint32_t>(windows_colour);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int32_t windows_colour(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
