#pragma once
// The text stamped on a photo: the stamp field's value of the record, in the configured font and
// colours, at the configured distance from the photo's left and bottom edges.

#include <QColor>
#include <QFont>
#include <cstdint>
#include <string>

#include "capture/core/capture_state.h"

// A Windows colour value 0x00BBGGRR; the top byte is not part of the colour.
QColor windows_colour(int32_t colour_value);

// The style's font: its name (the programs map the Windows name 宋体 to AR PL UMing CN at start)
// at its size in points, taken at 96 dots per inch whatever the image's own resolution.
QFont stamp_font(const text_font& font);

// The style's text with its top-left corner at (x, y); on a box of the background colour when
// the opaque flag is 1, with nothing behind the glyphs when it is 0. CR LF breaks the line.
void draw_styled_text(image_object& image, int32_t x, int32_t y, const text_style& style);

// When state.stamp_field, without its leading and trailing blanks, is not empty: the style's text
// becomes stamp_label_text (the record's stamp-field value) and is drawn at
// (stamp_left_offset, photo_height - stamp_bottom_offset). Otherwise nothing changes.
void stamp_photo(image_object& photo_image, capture_state& state,
                 const std::string& stamp_label_text);
