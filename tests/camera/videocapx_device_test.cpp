/*
 * Tests videocapx_device against the three test-pattern devices that the fixture requests through
 * the environment. Each test sizes the widget to 320x240 so the fixture's middle-pixel check lands
 * on the picture, and connects with the same setter order as the capture window. The tests check
 * device listing, connection, preview, clipboard copy, left-press reporting and the modal dialogs.
 * Dialogs are driven by on_next_dialog, which has to be queued before the call that opens the
 * dialog, so its timer fires inside that dialog's modal loop.
 */
#include "capture/device/videocapx_device.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <cstdlib>

#include "camera/control_test_support.h"
#include "capture/device/device_dialogs.h"
#include "support/scripted_prompts.h"

namespace {

// Bound for the waits on the picture or the clipboard.
constexpr int wait_ms = 5000;

class videocapx_device_test : public test_pattern_devices {
  protected:
    // 320x240 puts the point that shown_colour samples, 160,120, in the middle of the widget.
    void SetUp() override { device.setGeometry(0, 0, 320, 240); }

    // Connects as the capture window does, at the device of the given index.
    void connect_device(long index) {
        // Disconnecting first lets this also switch away from an open device, as the
        // device-switching test does.
        device.setConnected(false);
        device.setVideoDeviceIndex(index);
        device.setConnected(true);
        device.setPreview(true);
        device.setVideoRenderer(1);
        device.setUseVideoFilter(1);
    }

    QColor shown_colour() { return test_pattern_devices::shown_colour(device); }
    bool shows_video() { return test_pattern_devices::shows_video(device); }

    // true registers the control; the last test shows that an unregistered one lists no device.
    videocapx_device device{&window, true};
};

TEST_F(videocapx_device_test, lists_the_three_test_patterns_in_order) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    EXPECT_EQ(device.GetVideoDeviceName(0), "测试图案 1 (videotestsrc smpte)");
    EXPECT_EQ(device.GetVideoDeviceName(1), "测试图案 2 (videotestsrc checkers-8)");
    EXPECT_EQ(device.GetVideoDeviceName(2), "测试图案 3 (videotestsrc colors)");
    // Indices outside 0..2, on either side, give an empty name.
    EXPECT_EQ(device.GetVideoDeviceName(3), "");
    EXPECT_EQ(device.GetVideoDeviceName(-1), "");
}

TEST_F(videocapx_device_test, connects_with_a_live_preview_filling_itself) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    EXPECT_FALSE(device.Connected());
    EXPECT_EQ(device.VideoWidth(), 0);
    connect_device(0);
    EXPECT_TRUE(device.Connected());
    EXPECT_TRUE(device.Preview());
    // Connecting opens the largest size, 1920x1080, before any format is chosen.
    EXPECT_EQ(device.VideoWidth(), 1920);
    EXPECT_EQ(device.VideoHeight(), 1080);
    ASSERT_TRUE(shows_video());
    // SMPTE bars reach both edges of the widget: white at the left, blue at the right.
    const QImage shown = device.grab().toImage();
    // x 5 and x 315 lie near both edges of the 320-wide widget, so the picture fills it without
    // side bars.
    EXPECT_GT(qGray(shown.pixel(5, 20)), 180);
    EXPECT_GT(shown.pixelColor(315, 20).blue(), 150);
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST_F(videocapx_device_test, preview_switch_stops_and_restarts_the_picture) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    connect_device(0);
    ASSERT_TRUE(shows_video());
    device.setPreview(false);
    EXPECT_FALSE(device.Preview());
    // After 200 ms the widget shows black, while the device stays connected.
    QTest::qWait(200);
    EXPECT_EQ(shown_colour(), QColor(Qt::black));
    EXPECT_TRUE(device.Connected());
    device.setPreview(true);
    EXPECT_TRUE(shows_video());
}

TEST_F(videocapx_device_test, switching_devices_shows_the_other_picture_and_disconnect_ends_it) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    connect_device(0);
    ASSERT_TRUE(shows_video());
    // Pattern 1's middle colour, which pattern 3 must differ from.
    const QColor first = shown_colour();
    connect_device(2);
    EXPECT_EQ(device.VideoDeviceIndex(), 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown_colour() != first && shown_colour() != QColor(Qt::black); }, wait_ms));
    device.setConnected(false);
    EXPECT_FALSE(device.Connected());
    EXPECT_EQ(device.VideoWidth(), 0);
    EXPECT_EQ(device.VideoHeight(), 0);
    EXPECT_EQ(shown_colour(), QColor(Qt::black));
    // With no device open there is no frame to copy, so the call returns false.
    EXPECT_FALSE(device.CopyFrame());
}

TEST_F(videocapx_device_test, copy_frame_puts_the_full_resolution_frame_on_the_clipboard) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    connect_device(0);
    // Clearing first ensures that the checked image comes from this copy.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(device.CopyFrame());
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(1920, 1080));
    EXPECT_GT(qGray(copied.pixel(100, 100)), 180);
}

TEST_F(videocapx_device_test, left_press_on_the_video_is_reported) {
    int presses = 0;
    QObject::connect(&device, &videocapx_device::left_button_pressed, [&] { ++presses; });
    // A right click is ignored. Only the left press emits the signal, before the button is
    // released.
    QTest::mouseClick(&device, Qt::RightButton, {}, {10, 10});
    EXPECT_EQ(presses, 0);
    QTest::mousePress(&device, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(presses, 1);
    QTest::mouseRelease(&device, Qt::LeftButton, {}, {10, 10});
}

TEST_F(videocapx_device_test, format_dialog_lists_the_sizes_and_applies_the_choice) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    connect_device(1);
    QStringList sizes, rates;
    // Queued before ShowVideoFormatDlg, whose modal loop then runs it: it reads both lists, picks
    // 800x600 at 15 and accepts.
    on_next_dialog([&](QDialog& dialog) {
        auto& format = dynamic_cast<video_format_dialog&>(dialog);
        EXPECT_EQ(format.windowTitle(), "视频格式");
        for (int i = 0; i < format.sizes()->count(); ++i) sizes << format.sizes()->itemText(i);
        EXPECT_EQ(format.sizes()->currentText(), "1920 × 1080");
        format.sizes()->setCurrentIndex(format.sizes()->findText("800 × 600"));
        for (int i = 0; i < format.rates()->count(); ++i) rates << format.rates()->itemText(i);
        format.rates()->setCurrentIndex(format.rates()->findText("15"));
        format.accept();
    });
    // Accepting returns 1 and leaves the device running at the chosen mode.
    EXPECT_EQ(device.ShowVideoFormatDlg(), 1);
    EXPECT_EQ(sizes, (QStringList{"1920 × 1080", "1280 × 720", "1024 × 768", "800 × 600",
                                  "640 × 480", "352 × 288", "320 × 240"}));
    EXPECT_EQ(rates, (QStringList{"30", "25", "15"}));
    EXPECT_EQ(device.VideoWidth(), 800);
    EXPECT_EQ(device.VideoHeight(), 600);
    EXPECT_TRUE(device.Connected());
    EXPECT_TRUE(shows_video());

    // The dialog reopens at the running mode. Changing the size and then rejecting must leave that
    // mode in place.
    on_next_dialog([](QDialog& dialog) {
        auto& format = dynamic_cast<video_format_dialog&>(dialog);
        EXPECT_EQ(format.sizes()->currentText(), "800 × 600");
        EXPECT_EQ(format.rates()->currentText(), "15");
        format.sizes()->setCurrentIndex(0);
        format.reject();
    });
    // Rejecting returns 0.
    EXPECT_EQ(device.ShowVideoFormatDlg(), 0);
    EXPECT_EQ(device.VideoWidth(), 800);  // cancelled: unchanged
}

TEST_F(videocapx_device_test, source_dialog_moves_the_live_picture) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    connect_device(0);
    ASSERT_TRUE(shows_video());
    on_next_dialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "视频源设置");
        // The slider is looked up by the balance label that video_stream reports.
        QSlider* brightness = dynamic_cast<video_source_dialog&>(dialog).slider("BRIGHTNESS");
        ASSERT_NE(brightness, nullptr);
        brightness->setValue(brightness->minimum());
    });
    // The step never accepts, so on_next_dialog rejects the still-open dialog, yet the call
    // returns 1 and the brightness set while it was open stays.
    EXPECT_EQ(device.ShowVideoSourceDlg(), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Copies frames until the point at 100,100, white in the bars, turns dark.
            return device.CopyFrame() &&
                   qGray(QApplication::clipboard()->image().pixel(100, 100)) < 40;
        },
        wait_ms));
}

TEST_F(videocapx_device_test, further_dialogs_say_what_a_test_pattern_has) {
    ASSERT_EQ(device.GetVideoDeviceCount(), 3);
    connect_device(0);
    std::vector<QStringList> seen;
    auto record = [&](QDialog& dialog) { seen.push_back(dialog_texts(dialog)); };
    on_next_dialog(record);
    EXPECT_EQ(device.ShowVideoCodecDlg(), 1);
    on_next_dialog(record);
    EXPECT_EQ(device.ShowVideoCrossbarDlg(), 1);
    on_next_dialog(record);
    EXPECT_EQ(device.ShowTunerDlg(), 1);
    ASSERT_EQ(seen.size(), 3u);
    // Each list is the title, then the label texts, then the list items, in the order dialog_texts
    // gathers them.
    EXPECT_EQ(seen[0], (QStringList{"视频压缩", "视频设备送出的视频：", "未压缩视频 I420"}));
    EXPECT_EQ(seen[1], (QStringList{"视频输入", "此视频设备只有一路视频，没有可切换的输入。"}));
    EXPECT_EQ(seen[2], (QStringList{"电视制式", "此视频设备没有电视调谐器，没有电视制式可选。"}));
}

TEST_F(videocapx_device_test, dialogs_without_an_open_device_show_nothing) {
    // With nothing connected each call returns 0 without opening a dialog, which is why no
    // on_next_dialog is queued.
    EXPECT_EQ(device.ShowVideoSourceDlg(), 0);
    EXPECT_EQ(device.ShowVideoFormatDlg(), 0);
    EXPECT_EQ(device.ShowVideoCodecDlg(), 0);
    EXPECT_EQ(device.ShowVideoCrossbarDlg(), 0);
    EXPECT_EQ(device.ShowTunerDlg(), 0);
}

TEST_F(videocapx_device_test, an_unregistered_control_behaves_as_one_with_no_device) {
    // false leaves the control unregistered, so connecting and preview have no effect and no
    // prompt is shown.
    videocapx_device unregistered(&window, false);
    EXPECT_EQ(unregistered.GetVideoDeviceCount(), 0);
    EXPECT_EQ(unregistered.GetVideoDeviceName(0), "");
    unregistered.setVideoDeviceIndex(0);
    unregistered.setConnected(true);
    unregistered.setPreview(true);
    EXPECT_FALSE(unregistered.Connected());
    EXPECT_EQ(unregistered.VideoWidth(), 0);
    EXPECT_EQ(unregistered.VideoHeight(), 0);
    EXPECT_EQ(unregistered.ShowVideoFormatDlg(), 0);
    EXPECT_FALSE(unregistered.CopyFrame());
    EXPECT_TRUE(prompts.script.log.empty());
}

}  // namespace
