#pragma once
// The selection frame over the live video: its size from the slider and the photo's shape, and
// where it stands after a drag. Plain geometry, in the capture window's client coordinates.

// Left, top, width and height in pixels, in the coordinates of the control's parent.
struct control_rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const control_rect&) const = default;
};

// A real value written to a control: truncated toward zero, and held within what a widget can
// take so that a hostile photo size cannot overflow.
int to_pixels(double value);

// Sizes the frame to slider_position percent of the video's height (of its width when the
// photo's shape would make it wider than the video) and centres it on the video. A photo width
// or height of 0 or below leaves the frame as it is.
void size_selection_frame(control_rect& frame, const control_rect& video, int slider_position,
                          int photo_width, int photo_height);

// After a drag: a frame lying partly outside the video is centred on it again, its size kept; one
// that lies within it, edges included, stays where it was dropped.
void put_frame_back_within_video(control_rect& frame, const control_rect& video);
