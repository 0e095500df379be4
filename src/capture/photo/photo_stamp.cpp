/*
 * Draws the record's stamp text onto the photo with Qt. It converts the configuration's Windows
 * colour values and point sizes into Qt colours and pixel sizes.
 */
#include "capture/photo/photo_stamp.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

QColor windows_colour(int32_t colour_value) {
    const auto value = static_cast<uint32_t>(colour_value);
    // Red is the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont stamp_font(const text_font& font) {
    QFont stamp(QString::fromStdString(font.name));
    // Points at 96 dots per inch, as the stamp looks on the screen it was chosen on.
    stamp.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 96.0 / 72.0))));
    return stamp;
}

void draw_styled_text(image_object& image, int32_t x, int32_t y, const text_style& style) {
    if (image.isNull()) return;
    const QString text = QString::fromStdString(style.text).replace(QStringLiteral("\r\n"), "\n");
    QPainter painter(&image);
    painter.setFont(stamp_font(style.font));
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    // A zero-size rectangle with TextDontClip lets boundingRect grow to fit the text, so the
    // background box covers every line.
    const QRect box = painter.boundingRect(QRect(x, y, 0, 0), flags, text);
    if (style.opaque_background == 1) painter.fillRect(box, windows_colour(style.back_color));
    painter.setPen(windows_colour(style.text_color));
    painter.drawText(box, flags, text);
}

void stamp_photo(image_object& photo_image, capture_state& state,
                 const std::string& stamp_label_text) {
    // A field of spaces only counts as no stamp field, and the photo is left as it is.
    if (state.stamp_field.find_first_not_of(' ') == std::string::npos) return;
    state.stamp_style.text = stamp_label_text;
    draw_styled_text(photo_image, state.stamp_left_offset,
                     state.photo_height - state.stamp_bottom_offset, state.stamp_style);
}
