#include "capture/photo/photo_composition.h"

#include "capture/photo/photo_stamp.h"

image_object scale_image_into(const image_object& frame, QSize canvas) {
    if (frame.isNull() || canvas.isEmpty()) return {};
    return frame.scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

image_object compose_photo(const image_object& frozen_frame_image, const crop_corners& corners,
                           capture_state& state, const std::string& stamp_label_text) {
    const QSize photo_size(state.photo_width, state.photo_height);
    const QRect cut = clamped_to_frame(corners, frozen_frame_image.size());
    if (photo_size.isEmpty() || cut.isEmpty()) return {};
    const image_object frame = frozen_frame_image.convertToFormat(QImage::Format_RGB32);
    // The cut as a view into the frame, resized without copying the full-resolution part first.
    const image_object view(frame.constBits() + cut.y() * frame.bytesPerLine() + cut.x() * 4,
                            cut.width(), cut.height(), frame.bytesPerLine(), frame.format());
    image_object photo = cut.size() == photo_size ? view.copy()
                                                  : view.scaled(photo_size, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation);
    stamp_photo(photo, state, stamp_label_text);
    return photo;
}
