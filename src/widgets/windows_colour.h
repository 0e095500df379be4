#pragma once
// Windows colour values (0x00BBGGRR, red in the low byte) and Qt colours.

#include <QColor>
#include <cstdint>

QColor colour_of(int32_t windows_colour);
int32_t windows_colour(const QColor& colour);
