#pragma once
// Which part of the frozen frame becomes the photo: under the selection frame over the live
// video, or under the rubber band on the frozen-frame canvas; and where that band is drawn.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

// Corners of a cut in frame pixels, from (x1, y1) to (x2, y2) exclusive; they may lie outside the
// frame.
struct crop_corners {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const crop_corners&) const = default;
};

// The part of the frame under the selection frame: both rectangles in the capture window's
// coordinates, scaled from the video control's size to the capture size; each value is computed
// in floating point and truncated toward zero. A video control of no size gives no cut.
crop_corners frame_crop_corners(const QRect& selection_frame, const QRect& video_control,
                                QSize capture_size);

// The part of the frame under a rubber band of the selection frame's size whose top-left corner
// is at canvas point `corner`, scaled from the canvas's size to the capture size, truncated the
// same way. A canvas of no size gives no cut.
crop_corners recrop_corners(QPoint corner, QSize selection_frame, QSize canvas, QSize capture_size);

// The cut held within a frame of that size: each corner outside is moved onto its edge. Empty
// when nothing of the cut lies on the frame.
QRect clamped_to_frame(const crop_corners& corners, QSize frame_size);

// The rubber band on the frozen-frame canvas: rectangles of the selection frame's size drawn by
// inversion, so drawing one twice removes it. (band_x, band_y) is the top-left corner of the
// band drawn; band_x == -1 means none is drawn.

// The band's rectangle with its top-left corner at that point.
QRect band_rectangle(QPoint corner, QSize selection_frame);

// The mouse moved over the canvas to `to`: the rectangles to draw, in order (the old band's, when
// one is drawn, then the new one); the band is then at `to`.
std::vector<QRect> move_rubber_band(int32_t& band_x, int32_t& band_y, QPoint to,
                                    QSize selection_frame);

// The mouse moved over the window outside the canvas: the old band's rectangle to draw, when one
// is drawn; then no band is drawn.
std::optional<QRect> remove_rubber_band(int32_t& band_x, int32_t& band_y, QSize selection_frame);
