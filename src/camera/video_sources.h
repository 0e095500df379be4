#pragma once
// The video sources a capture program can open: the cameras and capture cards that GStreamer's
// device monitor finds, then the test patterns that CAPTURE_TEST_CAMERAS asks for.

#include <memory>
#include <string>
#include <vector>

#include "camera/video_format.h"

typedef struct _GstElement GstElement;

// How a source's element is made; shared by the copies of a listing.
struct video_source_origin;

struct video_source {
    std::string name;
    std::vector<video_format> formats;  // largest first
    std::shared_ptr<const video_source_origin> origin;
};

// Cameras in the order of their device paths, then the test patterns of CAPTURE_TEST_CAMERAS.
std::vector<video_source> list_video_sources();

// The value of CAPTURE_TEST_CAMERAS: 0 when unset or not a number, at most test_pattern_limit.
int requested_test_patterns();
constexpr int test_pattern_limit = 12;

// Test patterns 1 ... count, each with its own picture and name, offering 1920x1080 and the usual
// smaller sizes at 30, 25 and 15 frames per second.
std::vector<video_source> test_pattern_sources(int count);

// A source made from a gst-launch description of its element chain (a source with a fault, in
// tests), offering the given formats.
video_source described_video_source(std::string name, std::string description,
                                    std::vector<video_format> formats);

// A new source element (floating reference), null when it cannot be made.
GstElement* make_source_element(const video_source& source);

// The caps of the source restricted to a mode: raw video where the source offers it at that mode,
// else JPEG (to be decoded); null when the source does not offer the mode. An owned reference.
typedef struct _GstCaps GstCaps;
GstCaps* source_caps_for(const video_source& source, const video_mode& mode);

// The Linux device file behind a camera ("/dev/video0"); empty for other sources.
std::string device_path_of(const video_source& source);
