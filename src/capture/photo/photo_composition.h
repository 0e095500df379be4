#pragma once
// The photo made from a grabbed frame: the cut at full resolution, stretched to the photo size
// and stamped; and the frame as the frozen-frame canvas shows it.

#include <QSize>
#include <string>

#include "capture/core/capture_state.h"
#include "capture/photo/photo_crop.h"

// The frame stretched over a canvas of that size, so that canvas point (x, y) shows frame pixel
// (x * frame width / canvas width, y * frame height / canvas height), the mapping the re-crop
// rests on. A null frame or an empty canvas gives a null image.
image_object scale_image_into(const image_object& frame, QSize canvas);

// The part of the frame between the corners, held within the frame (corners outside it move onto
// its edge), resized to photo_width x photo_height whatever its own shape, then stamped
// (stamp_photo). The photo has pixel memory of its own. A null image when there is no photo to show
// (a null frame after a failed grab, a cut beside the frame, a photo size that is not positive);
// the caller then keeps the photo and the canvases it had.
image_object compose_photo(const image_object& frozen_frame_image, const crop_corners& corners,
                           capture_state& state, const std::string& stamp_label_text);
