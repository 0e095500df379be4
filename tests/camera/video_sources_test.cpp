/*
 * Tests the listing of video sources: the test-pattern devices that CAPTURE_TEST_CAMERAS asks for,
 * their names and formats, how that variable is read, and the caps built for a chosen mode.
 * test_camera_variable sets the variable for one test and restores the earlier value when the test
 * ends, so tests that read the variable do not affect each other.
 */
#include "camera/video_sources.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class test_camera_variable {
  public:
    explicit test_camera_variable(const char* value) {
        // A variable that was set to an empty string is restored as unset, because saved_ stays
        // empty in both cases.
        if (const char* old = std::getenv("CAPTURE_TEST_CAMERAS")) saved_ = old;
        setenv("CAPTURE_TEST_CAMERAS", value, 1);
    }
    ~test_camera_variable() {
        // An empty saved_ means there was no earlier value, so the variable is removed rather than
        // set to empty.
        if (saved_.empty())
            unsetenv("CAPTURE_TEST_CAMERAS");
        else
            setenv("CAPTURE_TEST_CAMERAS", saved_.c_str(), 1);
    }

  private:
    std::string saved_;
};

TEST(test_patterns, three_asked_for_come_last_in_order_with_distinct_pictures) {
    // Asking for three while real cameras may also be present, so the test checks only the last
    // three entries.
    test_camera_variable three("3");
    const auto sources = list_video_sources();
    ASSERT_GE(sources.size(), 3u);
    const auto first = sources.end() - 3;  // cameras, when the machine has any, come first
    EXPECT_EQ(first[0].name, "测试图案 1 (videotestsrc smpte)");
    EXPECT_EQ(first[1].name, "测试图案 2 (videotestsrc checkers-8)");
    EXPECT_EQ(first[2].name, "测试图案 3 (videotestsrc colors)");
}

TEST(test_patterns, offer_full_hd_and_the_usual_smaller_sizes_at_three_rates) {
    const auto sources = test_pattern_sources(1);
    ASSERT_EQ(sources.size(), 1u);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& format : sources[0].formats) {
        sizes.emplace_back(format.width, format.height);
        EXPECT_EQ(format.frame_rates, (std::vector<frame_rate>{{30, 1}, {25, 1}, {15, 1}}));
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1920, 1080},
                                                       {1280, 720},
                                                       {1024, 768},
                                                       {800, 600},
                                                       {640, 480},
                                                       {352, 288},
                                                       {320, 240}}));
}

TEST(test_patterns, every_one_has_its_own_name_up_to_the_limit) {
    // Asking for five more than test_pattern_limit yields exactly the limit. The set then shows
    // that no two names are alike.
    const auto sources = test_pattern_sources(test_pattern_limit + 5);
    ASSERT_EQ(sources.size(), static_cast<std::size_t>(test_pattern_limit));
    std::set<std::string> names;
    for (const auto& source : sources) names.insert(source.name);
    EXPECT_EQ(names.size(), sources.size());
}

struct count_case {
    const char* value;
    int count;
};

class requested_count : public ::testing::TestWithParam<count_case> {};

TEST_P(requested_count, reads_the_variable) {
    test_camera_variable variable(GetParam().value);
    EXPECT_EQ(requested_test_patterns(), GetParam().count);
}

// Only a plain non-negative number counts. Empty, negative and "3x" values all give 0, and 99
// gives test_pattern_limit.
INSTANTIATE_TEST_SUITE_P(capture_test_cameras, requested_count,
                         ::testing::Values(count_case{"", 0}, count_case{"2", 2},
                                           count_case{"0", 0}, count_case{"-1", 0},
                                           count_case{"3x", 0},
                                           count_case{"99", test_pattern_limit}));

TEST(test_patterns, none_without_the_variable) {
    // An empty value counts as no test patterns, as the "" case above reads 0. Real cameras may
    // still be listed, so the test only checks that no name carries the pattern prefix.
    test_camera_variable unset("");
    const auto sources = list_video_sources();
    for (const auto& source : sources) EXPECT_EQ(source.name.find("测试图案"), std::string::npos);
}

TEST(source_caps, choose_the_mode_and_refuse_one_not_offered) {
    const auto sources = test_pattern_sources(1);
    // 640x480 at 25 is an offered mode, so caps come back with I420 raw video and the size and
    // rate fixed. A width of 641 is offered by no format, so that call gives null.
    GstCaps* caps = source_caps_for(sources[0], {640, 480, {25, 1}});
    ASSERT_NE(caps, nullptr);
    gchar* text = gst_caps_to_string(caps);
    EXPECT_STREQ(text,
                 "video/x-raw, format=(string)I420, width=(int)640, height=(int)480, "
                 "framerate=(fraction)25/1");
    g_free(text);
    gst_caps_unref(caps);
    EXPECT_EQ(source_caps_for(sources[0], {641, 480, {25, 1}}), nullptr);
}

}  // namespace
