// Where the photo is cut from the frozen frame: under the selection frame, under the rubber band,
// held within the frame; and how the rubber band is drawn and removed.

#include "capture/photo/photo_crop.h"

#include <gtest/gtest.h>

namespace {

const QRect video_control(9, 91, 320, 240);
const QSize capture_640x480(640, 480);

TEST(photo_crop, the_selection_frame_scaled_to_the_capture_size) {
    struct crop_case {
        QRect frame;
        QRect video;
        QSize capture;
        crop_corners expected;
    } cases[] = {
        {{95, 112, 150, 200}, video_control, capture_640x480, {172, 42, 472, 442}},
        // The frame's left edge 4 pixels left of the video: the corner lies outside the frame.
        {{5, 112, 150, 200}, video_control, capture_640x480, {-8, 42, 292, 442}},
        // -1 x 1000 / 300 = -3.33 and 149 x 1000 / 300 = 496.67: truncated toward zero.
        {{8, 91, 150, 100}, {9, 91, 300, 100}, {1000, 100}, {-3, 0, 496, 100}},
        // Right edge one pixel beyond the video's.
        {{170, 91, 160, 240}, video_control, capture_640x480, {322, 0, 642, 480}},
        {{95, 112, 150, 200}, {9, 91, 0, 240}, capture_640x480, {0, 0, 0, 0}},
    };
    for (const crop_case& c : cases)
        EXPECT_EQ(frame_crop_corners(c.frame, c.video, c.capture), c.expected)
            << c.frame.x() << "," << c.frame.y() << " over " << c.video.width();
}

TEST(photo_crop, the_rubber_band_scaled_from_the_canvas_to_the_capture_size) {
    EXPECT_EQ(recrop_corners({100, 20}, {150, 200}, {320, 240}, capture_640x480),
              (crop_corners{200, 40, 500, 440}));
    // A click near the canvas's bottom right edge reaches beyond the frame.
    EXPECT_EQ(recrop_corners({300, 230}, {150, 200}, {320, 240}, capture_640x480),
              (crop_corners{600, 460, 900, 860}));
    EXPECT_EQ(recrop_corners({100, 20}, {150, 200}, {0, 0}, capture_640x480), crop_corners{});
}

TEST(photo_crop, corners_outside_the_frame_are_moved_onto_its_edges) {
    EXPECT_EQ(clamped_to_frame({172, 42, 472, 442}, capture_640x480), QRect(172, 42, 300, 400));
    EXPECT_EQ(clamped_to_frame({-8, 42, 292, 442}, capture_640x480), QRect(0, 42, 292, 400));
    EXPECT_EQ(clamped_to_frame({600, 460, 900, 860}, capture_640x480), QRect(600, 460, 40, 20));
    EXPECT_EQ(clamped_to_frame({-20, -30, 700, 500}, capture_640x480), QRect(0, 0, 640, 480));
    // Nothing of the cut on the frame, or no frame at all.
    EXPECT_TRUE(clamped_to_frame({640, 0, 700, 100}, capture_640x480).isEmpty());
    EXPECT_TRUE(clamped_to_frame({-50, 0, -1, 100}, capture_640x480).isEmpty());
    EXPECT_TRUE(clamped_to_frame({0, 0, 0, 0}, capture_640x480).isEmpty());
    EXPECT_TRUE(clamped_to_frame({172, 42, 472, 442}, {0, 0}).isEmpty());
}

TEST(rubber_band, each_move_removes_the_old_band_and_draws_the_new_one) {
    const QSize frame(150, 200);
    int32_t band_x = -1, band_y = -1;
    EXPECT_EQ(move_rubber_band(band_x, band_y, {10, 20}, frame),
              (std::vector<QRect>{QRect(10, 20, 150, 200)}));
    EXPECT_EQ(move_rubber_band(band_x, band_y, {11, 22}, frame),
              (std::vector<QRect>{QRect(10, 20, 150, 200), QRect(11, 22, 150, 200)}));
    EXPECT_EQ(band_x, 11);
    EXPECT_EQ(band_y, 22);

    // Leaving the canvas over the window removes the band once.
    EXPECT_EQ(remove_rubber_band(band_x, band_y, frame), QRect(11, 22, 150, 200));
    EXPECT_EQ(band_x, -1);
    EXPECT_EQ(band_y, -1);
    EXPECT_EQ(remove_rubber_band(band_x, band_y, frame), std::nullopt);

    // Only band_x tells whether a band is drawn.
    band_x = 5;
    band_y = -1;
    EXPECT_EQ(remove_rubber_band(band_x, band_y, frame), QRect(5, -1, 150, 200));
}

}  // namespace
