#include "camera/video_format.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "camera/gstreamer_ready.h"

namespace {

std::vector<video_format> formats_of(const char* text) {
    EXPECT_TRUE(gstreamer_ready());
    GstCaps* caps = gst_caps_from_string(text);
    EXPECT_NE(caps, nullptr) << text;
    auto formats = video_formats_of(caps);
    if (caps) gst_caps_unref(caps);
    return formats;
}

std::string listed(const std::vector<video_format>& formats) {
    std::string text;
    for (const auto& format : formats) {
        text += std::to_string(format.width) + "x" + std::to_string(format.height) + "@";
        for (const auto& rate : format.frame_rates) text += frame_rate_text(rate) + ",";
        text += " ";
    }
    return text;
}

struct caps_case {
    const char* caps;
    const char* formats;
};

class formats_from_caps : public ::testing::TestWithParam<caps_case> {};

TEST_P(formats_from_caps, lists_sizes_largest_first_with_rates_fastest_first) {
    EXPECT_EQ(listed(formats_of(GetParam().caps)), GetParam().formats);
}

INSTANTIATE_TEST_SUITE_P(
    camera_caps, formats_from_caps,
    ::testing::Values(
        // A webcam: raw at small sizes, JPEG at all; one size's rates merged across both.
        caps_case{"video/x-raw,format=YUY2,width=640,height=480,framerate={30/1,15/1};"
                  "image/jpeg,width=1280,height=720,framerate=30/1;"
                  "image/jpeg,width=640,height=480,framerate={60/1,30/1}",
                  "1280x720@30, 640x480@60,30,15, "},
        // Lists of sizes, and fractional rates.
        caps_case{"video/x-raw,width={320,352},height=240,framerate=15/2",
                  "352x240@7.5, 320x240@7.5, "},
        // A rate range: its bounds and the usual rates between.
        caps_case{"video/x-raw,width=800,height=600,framerate=[5/1,30/1]",
                  "800x600@30,25,20,15,10,5, "},
        // Size ranges name no size a camera delivers; other media are not video.
        caps_case{"video/x-raw,width=[1,4096],height=[1,4096];audio/x-raw,rate=44100", ""},
        // No rate named: the source runs at its own.
        caps_case{"video/x-raw,width=640,height=480", "640x480@30, "}));

TEST(default_mode, is_the_largest_size_at_its_fastest_rate) {
    const auto formats = formats_of(
        "video/x-raw,width=640,height=480,framerate={30/1,60/1};"
        "video/x-raw,width=1920,height=1080,framerate={5/1,15/1}");
    EXPECT_EQ(default_mode(formats), (video_mode{1920, 1080, {15, 1}}));
    EXPECT_EQ(default_mode({}), video_mode{});
}

}  // namespace
