/*
 * Derives the preview height from the shape of the device's frame, and checks that frame against
 * the photo size on both sides.
 */
#include "capture/photo/capture_resolution.h"

#include "platform/text_number.h"

resolution_check check_capture_resolution(int device_count, pixel_size device_frame,
                                          int video_width, int video_height, pixel_size photo) {
    resolution_check result{video_height, device_frame, false};
    // Only with a device and a frame width of at least 1, so there is no division by zero.
    // Example: a preview 320 wide and a device frame of 640 x 480 give 320 * 480 / 640 = 240.
    if (device_count >= 1 && device_frame.width >= 1)
        result.video_height =
            truncate_to_int32(double(video_width) * device_frame.height / device_frame.width);
    result.covers_photo = device_frame.width >= photo.width && device_frame.height >= photo.height;
    return result;
}
