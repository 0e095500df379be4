/*
 * Sizes the selection frame from the slider and the photo's proportions and recentres it on the
 * video when a drag leaves it partly outside; every real value becomes pixels through to_pixels.
 */
#include "capture/photo/selection_frame.h"

#include <algorithm>

int to_pixels(double value) {
    constexpr double widget_limit = 16777215;  // QWIDGETSIZE_MAX
    // The clamp keeps the value inside int before the cast truncates it.
    return static_cast<int>(std::clamp(value, -widget_limit, widget_limit));
}

namespace {

void centre_on(control_rect& frame, const control_rect& video) {
    // Video left 10, width 640, frame width 300: left = 10 + 170 = 180.
    frame.left = to_pixels(video.left + (video.width - frame.width) / 2.0);
    frame.top = to_pixels(video.top + (video.height - frame.height) / 2.0);
}

}  // namespace

void size_selection_frame(control_rect& frame, const control_rect& video, int slider_position,
                          int photo_width, int photo_height) {
    // Guards the divisions by photo_height and photo_width below.
    if (photo_width <= 0 || photo_height <= 0) return;
    // Products first, then one division: an exact quotient comes out exact.
    frame.height = to_pixels(double(video.height) * slider_position / 100);
    frame.width = to_pixels(double(frame.height) * photo_width / photo_height);
    // Video 640 x 480, slider 50, photo 4000 x 1000: height 240 gives width 960, too wide, so
    // width 320 and height 80.
    if (frame.width > video.width) {
        frame.width = to_pixels(double(video.width) * slider_position / 100);
        frame.height = to_pixels(double(frame.width) * photo_height / photo_width);
    }
    centre_on(frame, video);
}

void put_frame_back_within_video(control_rect& frame, const control_rect& video) {
    // Edges touching the video's edges count as inside.
    const bool out = frame.left < video.left ||
                     frame.left + frame.width > video.left + video.width || frame.top < video.top ||
                     frame.top + frame.height > video.top + video.height;
    if (out) centre_on(frame, video);
}
