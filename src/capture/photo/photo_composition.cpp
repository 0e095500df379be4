#include "capture/photo/photo_composition.h"

#include "capture/photo/photo_stamp.h"

image_object scale_image_into(const image_object& frame, QSize canvas) {
    if (frame.isNull() || canvas.isEmpty()) return {};
    return frame.scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

image_object copy_image_rect(const image_object& frame, const crop_corners& corners) {
    const QRect cut = clamped_to_frame(corners, frame.size());
    return cut.isEmpty() ? image_object() : frame.copy(cut);
}

image_object compose_photo(const image_object& frozen_frame_image, const crop_corners& corners,
                           capture_state& state, const std::string& stamp_label_text) {
    if (state.photo_width <= 0 || state.photo_height <= 0) return {};
    const image_object cut = copy_image_rect(frozen_frame_image, corners);
    if (cut.isNull()) return {};
    image_object photo = cut.scaled(state.photo_width, state.photo_height, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    stamp_photo(photo, state, stamp_label_text);
    return photo;
}
