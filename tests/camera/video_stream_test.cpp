/*
 * Drives video_stream against a test-pattern source and against sources described by pipeline
 * text. The tests cover opening, the display-sized preview frames sent through frame_shown,
 * full-size grabs, mode changes, colour balance, closing and failures. A failure shows up as a
 * prompt recorded by scoped_scripted_prompts, so tests that expect no fault check that its log
 * stays empty. frame_counter lets a test wait until frames have arrived, or check that none arrive
 * after a stop.
 */
#include "camera/video_stream.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "support/process_resources.h"
#include "support/scripted_prompts.h"

namespace {

// Upper bound for each wait; qWaitFor returns as soon as its condition holds.
constexpr int wait_ms = 5000;

// Counts the preview frames of a stream and keeps the last.
struct frame_counter {
    // Connected without a context object, so the connection lives as long as the stream; each test
    // declares the counter right after its stream.
    explicit frame_counter(video_stream& stream) {
        QObject::connect(&stream, &video_stream::frame_shown, [this](const QImage& frame) {
            ++count;
            last = frame;
        });
    }
    int count = 0;
    QImage last;
};

// The first test pattern, whose default mode is 1920x1080.
video_source test_pattern() { return test_pattern_sources(1).at(0); }

TEST(video_stream, shows_frames_at_the_display_size_and_reports_the_full_size) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    frame_counter frames(stream);
    stream.set_display_size({200, 150});
    ASSERT_TRUE(stream.open(test_pattern()));
    EXPECT_TRUE(stream.is_open());
    // Opening without a mode picks the largest offered size at its fastest rate, here 1920x1080 at
    // 30.
    EXPECT_EQ(stream.mode(), (video_mode{1920, 1080, {30, 1}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.count >= 3; }, wait_ms));
    // Preview frames are scaled to the display size, while frame_size keeps the source's full
    // 1920x1080.
    EXPECT_EQ(frames.last.size(), QSize(200, 150));
    EXPECT_EQ(stream.frame_size(), QSize(1920, 1080));
    EXPECT_EQ(stream.delivered_format(), "video/x-raw I420");
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST(video_stream, changes_to_another_resolution_and_reports_the_new_size) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    frame_counter frames(stream);
    ASSERT_TRUE(stream.open(test_pattern()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count >= 1; }, wait_ms));
    ASSERT_TRUE(stream.change_mode({640, 480, {15, 1}}));
    // Counting starts only after the change, so the frame the test waits for comes after it.
    const int before = frames.count;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count > before; }, wait_ms));
    EXPECT_EQ(stream.frame_size(), QSize(640, 480));
    EXPECT_EQ(stream.mode(), (video_mode{640, 480, {15, 1}}));
    EXPECT_EQ(stream.grab_frame().size(), QSize(640, 480));
}

TEST(video_stream, follows_the_display_size) {
    video_stream stream;
    frame_counter frames(stream);
    // An explicit mode overrides the default 1920x1080.
    ASSERT_TRUE(stream.open(test_pattern(), {320, 240, {30, 1}}));
    stream.set_display_size({100, 80});
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.last.size() == QSize(100, 80); }, wait_ms));
}

TEST(video_stream, shows_no_frame_after_closing) {
    video_stream stream;
    frame_counter frames(stream);
    bool stopped = false;
    QObject::connect(&stream, &video_stream::stopped, [&] { stopped = true; });
    ASSERT_TRUE(stream.open(test_pattern(), {320, 240, {30, 1}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count >= 2; }, wait_ms));
    stream.close();
    // Checked with no wait, so close must emit stopped before it returns.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.frame_size(), QSize(0, 0));
    const int at_close = frames.count;
    // 300 ms with no new frame shows that no queued frame is delivered after close.
    QTest::qWait(300);
    EXPECT_EQ(frames.count, at_close);
    EXPECT_TRUE(stream.grab_frame().isNull());
}

TEST(video_stream, without_preview_shows_nothing_yet_grabs) {
    video_stream stream;
    frame_counter frames(stream);
    // Preview is off before opening: grab_frame still returns a full-size frame, and frame_shown
    // stays silent until preview is turned back on.
    stream.set_preview(false);
    ASSERT_TRUE(stream.open(test_pattern(), {352, 288, {30, 1}}));
    const QImage grabbed = stream.grab_frame();
    EXPECT_EQ(grabbed.size(), QSize(352, 288));
    QTest::qWait(200);
    EXPECT_EQ(frames.count, 0);
    stream.set_preview(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.count >= 1; }, wait_ms));
}

TEST(video_stream, grabs_the_full_frame_with_the_pattern_in_it) {
    video_stream stream;
    ASSERT_TRUE(stream.open(test_pattern()));
    const QImage frame = stream.grab_frame();
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    EXPECT_EQ(frame.format(), QImage::Format_RGB32);
    // SMPTE bars: white at the left, blue at the right of the top band.
    EXPECT_GT(qGray(frame.pixel(100, 100)), 180);
    // At x 1880 of 1920 the top band is in its last bar, so blue is high and red is low.
    const QColor right = frame.pixelColor(1880, 100);
    EXPECT_GT(right.blue(), 150);
    EXPECT_LT(right.red(), 80);
}

TEST(video_stream, balance_acts_on_the_picture_and_survives_a_mode_change) {
    video_stream stream;
    ASSERT_TRUE(stream.open(test_pattern(), {320, 240, {30, 1}}));
    const auto controls = stream.balance_controls();
    std::vector<std::string> labels;
    for (const auto& control : controls) labels.push_back(control.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"HUE", "SATURATION", "BRIGHTNESS", "CONTRAST"}));
    // Uses the brightness control's own minimum rather than a fixed number; it falls back to 0
    // only if no such control is listed.
    const int darkest = [&] {
        for (const auto& control : controls)
            if (control.label == "BRIGHTNESS") return control.minimum;
        return 0;
    }();
    stream.set_balance("BRIGHTNESS", darkest);  // the darkest picture
    // The brightness set before the change must still be reported, and still darken the frame,
    // after the stream moves to 640x480.
    stream.change_mode({640, 480, {30, 1}});
    for (const auto& control : stream.balance_controls()) {
        if (control.label == "BRIGHTNESS") {
            EXPECT_EQ(control.value, darkest);
        }
    }
    QTest::qWait(100);  // frames from before the change may still be the last one
    const QImage frame = stream.grab_frame();
    ASSERT_EQ(frame.size(), QSize(640, 480));
    // Gray below 40 near the corner shows the darkest brightness was applied to the new mode's
    // frames.
    EXPECT_LT(qGray(frame.pixel(20, 20)), 40);
}

TEST(video_stream, a_source_failing_mid_stream_stops_with_a_message) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    frame_counter frames(stream);
    bool stopped = false;
    QObject::connect(&stream, &video_stream::stopped, [&] { stopped = true; });
    // identity error-after=10 lets buffers pass and then posts an error, so some frames arrive
    // before the fault.
    const video_source failing = described_video_source(
        "坏设备", "videotestsrc is-live=true ! identity error-after=10", {{320, 240, {{30, 1}}}});
    ASSERT_TRUE(stream.open(failing));
    // The prompt marks the fault, so stopped and is_open are checked only once it has appeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.script.log.empty(); }, wait_ms));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(stream.is_open());
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "视频设备");
    EXPECT_NE(prompts.script.log[0].text.find("坏设备"), std::string::npos);
    EXPECT_NE(prompts.script.log[0].text.find("预览已停止"), std::string::npos);
    // Frames came before the fault, and the 200 ms wait below shows none come after it.
    EXPECT_GT(frames.count, 0);
    const int at_failure = frames.count;
    QTest::qWait(200);
    EXPECT_EQ(frames.count, at_failure);
}

TEST(video_stream, a_device_that_is_gone_is_reported_at_open) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    const video_source gone = described_video_source(
        "拔掉的相机", "v4l2src device=/dev/video-that-is-not-there", {{640, 480, {{30, 1}}}});
    EXPECT_FALSE(stream.open(gone));
    EXPECT_FALSE(stream.is_open());
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].text,
              "视频设备“拔掉的相机”已断开或无法读取，预览已停止。请检查设备的连接后，"
              "再搜索视频设备。");
    QTest::qWait(100);  // the fault's own notice adds no second message
    EXPECT_EQ(prompts.script.log.size(), 1u);
}

TEST(video_stream, refuses_a_mode_the_source_does_not_offer) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    ASSERT_TRUE(stream.open(test_pattern(), {640, 480, {30, 1}}));
    // No format offers 500x500, so the call fails with one prompt naming the size.
    EXPECT_FALSE(stream.change_mode({500, 500, {30, 1}}));
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_NE(prompts.script.log[0].text.find("500×500"), std::string::npos);
    EXPECT_TRUE(stream.is_open());  // the running mode stays
    EXPECT_EQ(stream.frame_size(), QSize(640, 480));
}

}  // namespace

// Hundreds of openings a day: a stream closed, replaced by another mode or gone by a fault leaves
// no pipeline behind, nor the descriptors of its bus.
TEST(video_stream, a_closed_stream_gives_back_its_descriptors) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    ASSERT_TRUE(stream.open(test_pattern(), {320, 240, {30, 1}}));
    stream.close();  // the first opening loads what stays loaded
    const video_source failing = described_video_source(
        "坏设备", "videotestsrc is-live=true ! identity error-after=2", {{320, 240, {{30, 1}}}});
    // Each round opens, changes mode, closes, then lets a failing source stop itself. After four
    // rounds the count must equal this baseline.
    const long descriptors = open_descriptors();
    for (int opening = 0; opening < 4; ++opening) {
        ASSERT_TRUE(stream.open(test_pattern(), {320, 240, {30, 1}}));
        ASSERT_TRUE(stream.change_mode({640, 480, {30, 1}}));
        EXPECT_EQ(stream.grab_frame().size(), QSize(640, 480));
        stream.close();
        ASSERT_TRUE(stream.open(failing));
        // Waits for the fault to close the stream by itself; no close call is made on this path.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stream.is_open(); }, wait_ms));
    }
    EXPECT_EQ(open_descriptors(), descriptors);
}

// The widget resizes at any moment, also while a newly opened source negotiates its caps.
TEST(video_stream, the_display_size_may_change_while_the_stream_negotiates) {
    scoped_scripted_prompts prompts;
    video_stream stream;
    frame_counter frames(stream);
    // Ten openings, because a resize has to land during negotiation and may not do so on every
    // try.
    for (int opening = 0; opening < 10; ++opening) {
        const int before = frames.count;
        ASSERT_TRUE(stream.open(test_pattern(), {320, 240, {30, 1}}));
        QElapsedTimer clock;
        clock.start();
        // Negotiating means no frame yet since this opening, no fault prompt, and still under the
        // time bound.
        const auto negotiating = [&] {
            return frames.count == before && prompts.script.log.empty() &&
                   clock.elapsed() < wait_ms;
        };
        for (int size = 0; negotiating(); ++size) {
            // The height alternates between 180 and 240 on each pass (size % 2 * 60), so every
            // pass asks for a size other than the last. processEvents lets the stream handle its
            // events between the changes.
            stream.set_display_size({320, 180 + size % 2 * 60});
            QCoreApplication::processEvents();
        }
        // gtest builds the message only when the assertion fails, which is when the log has an
        // entry, so front() then has something to read.
        ASSERT_EQ(prompts.script.log.size(), 0u) << prompts.script.log.front().text;
        stream.set_display_size({200, 150});
        // A last frame at 200x150 shows the stream still follows the display size after the run of
        // changes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames.last.size() == QSize(200, 150); }, wait_ms))
            << "opening " << opening;
    }
}
