#pragma once
// The formats a video source offers: frame sizes, each with the frame rates offered at it.

#include <string>
#include <vector>

typedef struct _GstCaps GstCaps;

struct frame_rate {
    int numerator = 0;
    int denominator = 1;
    friend bool operator==(const frame_rate&, const frame_rate&) = default;
};

// "30", "7.5": frames per second as the format dialog shows them.
std::string frame_rate_text(frame_rate rate);

struct video_format {
    int width = 0;
    int height = 0;
    std::vector<frame_rate> frame_rates;  // fastest first
};

// One fixed format: the size and the rate a stream runs at.
struct video_mode {
    int width = 0;
    int height = 0;
    frame_rate rate;
    friend bool operator==(const video_mode&, const video_mode&) = default;
};

// The distinct frame sizes of the raw and JPEG structures of caps, largest area first, each with
// every frame rate offered at it. Sizes given as ranges are left out: a camera lists its sizes,
// and a range says nothing about which of them work. A rate range gives its bounds and the usual
// rates between them.
std::vector<video_format> video_formats_of(const GstCaps* caps);

// The largest size at its fastest rate; a zero mode when there is no format.
video_mode default_mode(const std::vector<video_format>& formats);
