/*
 * Turns the photo size and a grabbed frame into the photo, or into the operator's reason why there
 * is none. photo_size_refusal is the first check for both no_photo_reason and compose_photo.
 * compose_photo clamps the crop corners to the frame, resizes that cut to the photo size and
 * stamps it. The two helpers map a frame onto a canvas and place a photo inside a box.
 */
#include "capture/photo/photo_composition.h"

#include <algorithm>

#include "capture/photo/photo_stamp.h"

namespace {

// A side of the photo as the configuration writes it; by its number where there is no text (an
// empty value reads as 0).
std::string side_named(const std::string& text, int32_t number) {
    return text.empty() ? std::to_string(number) : text;
}

}  // namespace

std::string photo_size_refusal(const capture_state& state) {
    const int32_t photo_width = state.photo_width, photo_height = state.photo_height;
    const std::string size = "照片尺寸 " + side_named(state.photo_width_text, photo_width) + " x " +
                             side_named(state.photo_height_text, photo_height);
    if (photo_width <= 0 || photo_height <= 0)
        return size + " 不对，做不成照片：宽和高都要大于 0。请运行‘设置’程序改正照片的宽度和高度。";
    // The product is taken in 64 bits because two sides of 65500 each pass the side test, but
    // their product does not fit in a 32-bit int. The pixel limit is (128 << 20) / 4 = 33554432
    // pixels.
    if (photo_width > photo_side_limit || photo_height > photo_side_limit ||
        int64_t{photo_width} * photo_height > photo_pixel_limit)
        return size + " 太大，做不成照片：每边最多 " + std::to_string(photo_side_limit) +
               " 像素，宽乘高最多 " + std::to_string(photo_pixel_limit) +
               " 像素。请运行‘设置’程序改小照片的宽度和高度。";
    return {};
}

std::string no_photo_reason(const capture_state& state) {
    std::string refusal = photo_size_refusal(state);
    if (!refusal.empty()) return refusal;
    // The size is checked first, so a bad configuration is named even before any frame is grabbed.
    // With a valid size and a frame, the fault can only be the cut or memory.
    if (state.frozen_frame_image.isNull()) return "还没有采集照片，请先‘开始采像’。";
    return "采到的画面没能做成照片：定位框太小或不在视频上，或者内存不够。"
           "请调整定位框，再按‘开始采像’。";
}

image_object scale_image_into(const image_object& frame, QSize canvas) {
    if (frame.isNull() || canvas.isEmpty()) return {};
    return frame.scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect shown_photo_rect(QSize box, QSize photo) {
    if (box.isEmpty() || photo.isEmpty()) return {};
    int width = box.width();
    // The width is fitted first. A 100 x 100 box and a 300 x 400 photo give a height of 133, which
    // is over 100. So the height becomes 100 and the width 75, centred at (12, 0).
    int height = static_cast<int>(double(width) * photo.height() / photo.width());
    if (height > box.height()) {
        height = box.height();
        width = static_cast<int>(double(height) * photo.width() / photo.height());
    }
    // A very thin photo can truncate one side to 0, and the floor of 1 keeps the rectangle
    // drawable.
    width = std::max(1, width);
    height = std::max(1, height);
    return QRect((box.width() - width) / 2, (box.height() - height) / 2, width, height);
}

image_object compose_photo(const image_object& frozen_frame_image, const crop_corners& corners,
                           capture_state& state, const std::string& stamp_label_text) {
    const QSize photo_size(state.photo_width, state.photo_height);
    const QRect cut = clamped_to_frame(corners, frozen_frame_image.size());
    // A refused size returns before the conversion and the resize, so no pixels are allocated for
    // a photo that is too large.
    if (!photo_size_refusal(state).empty() || cut.isEmpty()) return {};
    // RGB32 is 4 bytes a pixel, which is the step the view's byte offset cut.x() * 4 relies on.
    const image_object frame = frozen_frame_image.convertToFormat(QImage::Format_RGB32);
    // The cut as a view into the frame, resized without copying the full-resolution part first.
    const image_object view(frame.constBits() + cut.y() * frame.bytesPerLine() + cut.x() * 4,
                            cut.width(), cut.height(), frame.bytesPerLine(), frame.format());
    // A cut that is already the photo size is copied so the photo owns its pixels. The view points
    // into `frame`, which is destroyed when the function returns.
    image_object photo = cut.size() == photo_size ? view.copy()
                                                  : view.scaled(photo_size, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation);
    if (photo.isNull()) return {};  // out of memory
    // stamp_photo also writes the label into state.stamp_style.text, which is why state is taken
    // as non-const.
    stamp_photo(photo, state, stamp_label_text);
    return photo;
}
