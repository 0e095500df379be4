#pragma once
// Whether the capture device delivers frames as large as the photo, and the preview height that
// gives the live video the device's aspect ratio.

struct pixel_size {
    int width = 0, height = 0;
};

struct resolution_check {
    int video_height;  // the preview height to lay the window out with
    pixel_size capture;
    bool covers_photo;
};

// device_count and device_frame as the device reports them now. With a device open, the preview
// keeps video_width and takes the device's aspect ratio; otherwise video_height stays.
resolution_check check_capture_resolution(int device_count, pixel_size device_frame,
                                          int video_width, int video_height, pixel_size photo);
