/*
 * Maps a selection frame or a rubber band, given in window or canvas coordinates, to corners in
 * frame pixels, and clamps those corners to the frame. It also tracks the band drawn by inversion
 * through band_x and band_y, where -1 means no band is drawn.
 */
#include "capture/photo/photo_crop.h"

#include <algorithm>

#include "platform/text_number.h"

namespace {

int32_t scaled(double position, int32_t to, int32_t from) {
    return truncate_to_int32(position * to / from);
}

crop_corners scaled_cut(QPoint corner, QSize cut, QSize from, QSize to) {
    // A source side of 0 or less would divide by zero. The all-zero corners returned instead clamp
    // to an empty cut.
    if (from.width() <= 0 || from.height() <= 0) return {};
    // The far corners are summed in double so that a corner plus the cut's size cannot overflow.
    // Example: corner (10, 20) and a 100 x 80 cut on a 320 x 240 control, scaled to 640 x 480,
    // give (20, 40) to (220, 200).
    return {scaled(corner.x(), to.width(), from.width()),
            scaled(corner.y(), to.height(), from.height()),
            scaled(double(corner.x()) + cut.width(), to.width(), from.width()),
            scaled(double(corner.y()) + cut.height(), to.height(), from.height())};
}

}  // namespace

crop_corners frame_crop_corners(const QRect& selection_frame, const QRect& video_control,
                                QSize capture_size) {
    return scaled_cut(selection_frame.topLeft() - video_control.topLeft(), selection_frame.size(),
                      video_control.size(), capture_size);
}

crop_corners recrop_corners(QPoint corner, QSize selection_frame, QSize canvas,
                            QSize capture_size) {
    return scaled_cut(corner, selection_frame, canvas, capture_size);
}

QRect clamped_to_frame(const crop_corners& corners, QSize frame_size) {
    const int32_t x1 = std::clamp(corners.x1, 0, frame_size.width());
    const int32_t y1 = std::clamp(corners.y1, 0, frame_size.height());
    const int32_t x2 = std::clamp(corners.x2, 0, frame_size.width());
    const int32_t y2 = std::clamp(corners.y2, 0, frame_size.height());
    // Corners given in reverse order, or both beyond the same edge, leave a width or height of
    // zero or less, and give an empty cut.
    if (x2 <= x1 || y2 <= y1) return {};
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

QRect band_rectangle(QPoint corner, QSize selection_frame) {
    return QRect(corner, selection_frame);
}

std::vector<QRect> move_rubber_band(int32_t& band_x, int32_t& band_y, QPoint to,
                                    QSize selection_frame) {
    std::vector<QRect> drawn;
    // The old band is drawn again first, so the inversion erases it before the new band appears.
    if (band_x != -1) drawn.push_back(band_rectangle({band_x, band_y}, selection_frame));
    drawn.push_back(band_rectangle(to, selection_frame));
    band_x = to.x();
    band_y = to.y();
    return drawn;
}

std::optional<QRect> remove_rubber_band(int32_t& band_x, int32_t& band_y, QSize selection_frame) {
    if (band_x == -1) return std::nullopt;
    const QRect old_band = band_rectangle({band_x, band_y}, selection_frame);
    band_x = -1;
    band_y = -1;
    return old_band;
}
