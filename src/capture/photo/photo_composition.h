#pragma once
// The photo made from a grabbed frame: the cut at full resolution, stretched to the photo size
// and stamped; the frame as the frozen-frame canvas shows it, and where a photo is shown in a box.

#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>

#include "capture/core/capture_state.h"
#include "capture/photo/photo_crop.h"

// The largest photo that is made and filed. Each side at most 65500 pixels, the most a JPEG file
// holds (Qt's encoder fails beyond it). At most 128 MiB of 32-bit pixels: Qt's image reader
// decodes no more unless told otherwise, so a larger photo could be filed but never shown again.
// Both stay far below the sizes at which QImage's smooth scaling overflows (65536 x 65536).
constexpr int32_t photo_side_limit = 65500;
constexpr int64_t photo_pixel_limit = (int64_t{128} << 20) / 4;

// Why no photo of the state's photo size can be made, in the operator's words and naming the size
// as configured; "" when it can. Checked before any pixel of the photo is allocated.
std::string photo_size_refusal(const capture_state& state);

// Why compose_photo made no photo from the frozen frame, in the operator's words: the photo size
// refused, no frame grabbed yet, or, with a frame, a cut with nothing of the frame under it or no
// memory for the photo.
std::string no_photo_reason(const capture_state& state);

// The frame stretched over a canvas of that size, so that canvas point (x, y) shows frame pixel
// (x * frame width / canvas width, y * frame height / canvas height), the mapping the re-crop
// rests on. A null frame or an empty canvas gives a null image.
image_object scale_image_into(const image_object& frame, QSize canvas);

// Where a photo of that size is shown in a box of that size, in its own shape: as wide as the box
// and as high as the photo's shape makes it, or as high as the box where that is higher; centred,
// each side at least one pixel. A box that has the photo's shape by its width is filled exactly.
// Empty for an empty box or photo.
QRect shown_photo_rect(QSize box, QSize photo);

// The part of the frame between the corners, held within the frame (corners outside it move onto
// its edge), resized to photo_width x photo_height whatever its own shape, then stamped
// (stamp_photo). The photo has pixel memory of its own. A null image when there is no photo to show
// (a null frame after a failed grab, a cut beside the frame, a photo size that photo_size_refusal
// refuses, no memory for the photo); the caller then keeps the photo and the canvases it had.
image_object compose_photo(const image_object& frozen_frame_image, const crop_corners& corners,
                           capture_state& state, const std::string& stamp_label_text);
