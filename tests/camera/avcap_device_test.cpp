/*
 * Tests avcap_device against three test pattern devices, in a 320 × 240 control inside the
 * fixture's window. They cover the stored default settings, the device list, play state changes
 * and device switches, the numbered settings dialogs, frame capture to the clipboard, and a
 * control created unregistered. Dialogs are driven through on_next_dialog callbacks, and an empty
 * prompts.script.log checks that no operator prompt appeared.
 */
#include "capture/device/avcap_device.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "camera/control_test_support.h"
#include "capture/device/device_dialogs.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"

namespace {

// Upper bound for each qWaitFor poll on video that arrives asynchronously.
constexpr int wait_ms = 5000;

class avcap_device_test : public test_pattern_devices {
  protected:
    // A fixed size keeps the pixels the tests probe, such as (5, 20), (315, 20) and (160, 120),
    // inside the control.
    void SetUp() override { device.setGeometry(0, 0, 320, 240); }

    // Opens a device and runs it, as the capture window does.
    void play(long index) {
        device.setCurVCD(index);
        device.setPlayState(avcap_device::Plaing);
    }

    QColor shown_colour() { return test_pattern_devices::shown_colour(device); }
    bool shows_video() { return test_pattern_devices::shows_video(device); }

    // The second argument true gives a working control;
    // an_unregistered_control_behaves_as_one_with_no_device passes false and sees no devices.
    avcap_device device{&window, true, avcap_settings{}};
};

TEST_F(avcap_device_test, starts_with_the_stored_settings_and_no_device_open) {
    const avcap_settings& stored = device.settings();
    EXPECT_EQ(stored.Text, "AVCapture 1.1");
    EXPECT_EQ(stored.CurACD, -1);
    EXPECT_EQ(stored.CurARD, -1);
    EXPECT_FALSE(stored.CaptureAudio);
    EXPECT_FALSE(stored.CaptureVideo);
    EXPECT_FALSE(stored.PreviewAudio);
    EXPECT_TRUE(stored.PreviewVideo);
    EXPECT_FALSE(stored.AddToRot);
    EXPECT_EQ(stored.CaptureFile, "");
    EXPECT_FALSE(stored.EnableDefaultMenu);
    EXPECT_EQ(device.CurVCD(), -1);
    EXPECT_EQ(device.PlayState(), avcap_device::Stopped);
    EXPECT_EQ(device.VideoWidth(), 0);
    EXPECT_EQ(device.VideoHeight(), 0);
    EXPECT_EQ(shown_colour(), QColor(Qt::black));
    // Nothing opens until a device is chosen.
    device.setPlayState(avcap_device::Plaing);
    EXPECT_EQ(device.VideoWidth(), 0);
}

TEST_F(avcap_device_test, lists_the_devices_in_order) {
    ASSERT_EQ(device.VCDCounts(), 3);
    EXPECT_EQ(device.GetVCDName(0), "测试图案 1 (videotestsrc smpte)");
    EXPECT_EQ(device.GetVCDName(1), "测试图案 2 (videotestsrc checkers-8)");
    EXPECT_EQ(device.GetVCDName(2), "测试图案 3 (videotestsrc colors)");
    // Indices past the end or below 0 give an empty name rather than failing.
    EXPECT_EQ(device.GetVCDName(3), "");
    EXPECT_EQ(device.GetVCDName(-1), "");
}

TEST_F(avcap_device_test, play_state_runs_and_stops_the_live_video_of_the_chosen_device) {
    ASSERT_EQ(device.VCDCounts(), 3);
    play(0);
    EXPECT_EQ(device.CurVCD(), 0);
    EXPECT_EQ(device.PlayState(), avcap_device::Plaing);
    // The first device delivers 1920 × 1080 although the control is 320 × 240.
    EXPECT_EQ(device.VideoWidth(), 1920);
    EXPECT_EQ(device.VideoHeight(), 1080);
    ASSERT_TRUE(shows_video());
    const QImage shown = device.grab().toImage();  // SMPTE bars fill the control
    // The left edge must be bright (gray above 180) and the right edge of the 320-wide control
    // strongly blue.
    EXPECT_GT(qGray(shown.pixel(5, 20)), 180);
    EXPECT_GT(shown.pixelColor(315, 20).blue(), 150);

    device.setPlayState(avcap_device::Stopped);
    // Gives the stop time to turn the control black.
    QTest::qWait(200);
    EXPECT_EQ(shown_colour(), QColor(Qt::black));
    EXPECT_EQ(device.VideoWidth(), 1920);       // the device stays open
    device.setPlayState(avcap_device::Paused);  // not offered: changes nothing
    EXPECT_EQ(device.PlayState(), avcap_device::Stopped);
    device.setPlayState(avcap_device::Plaing);
    EXPECT_TRUE(shows_video());

    // Another device under the running video: its picture follows without a stop.
    const QColor first = shown_colour();
    // Switching devices while playing keeps the play state; the poll waits until the colour
    // differs from the first device's and is not black.
    device.setCurVCD(2);
    EXPECT_EQ(device.PlayState(), avcap_device::Plaing);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown_colour() != first && shown_colour() != QColor(Qt::black); }, wait_ms));

    // -1 closes the device: size 0, a black control, and a capture that fails without prompting.
    device.setCurVCD(-1);
    EXPECT_EQ(device.VideoWidth(), 0);
    EXPECT_EQ(shown_colour(), QColor(Qt::black));
    EXPECT_FALSE(device.TakePictureToFile(""));
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST_F(avcap_device_test, a_device_chosen_while_stopped_opens_without_its_picture) {
    ASSERT_EQ(device.VCDCounts(), 3);
    device.setCurVCD(1);
    // Choosing a device while stopped opens it, so its size is known, yet the control stays black.
    EXPECT_EQ(device.VideoWidth(), 1920);
    QTest::qWait(200);
    EXPECT_EQ(shown_colour(), QColor(Qt::black));
    device.setPlayState(avcap_device::Plaing);
    EXPECT_TRUE(shows_video());
}

TEST_F(avcap_device_test, a_stored_setting_without_preview_runs_the_device_unseen) {
    avcap_settings unseen;
    unseen.PreviewVideo = false;
    avcap_device quiet(&window, true, unseen);
    quiet.setGeometry(0, 0, 320, 240);
    ASSERT_EQ(quiet.VCDCounts(), 3);
    quiet.setCurVCD(0);
    quiet.setPlayState(avcap_device::Plaing);
    EXPECT_EQ(quiet.VideoWidth(), 1920);
    QTest::qWait(300);
    // The centre stays black while the device runs, yet a frame can still be captured.
    EXPECT_EQ(quiet.grab().toImage().pixelColor(160, 120), QColor(Qt::black));
    EXPECT_TRUE(quiet.TakePictureToFile(""));
}

TEST_F(avcap_device_test, settings_dialogs_by_number) {
    ASSERT_EQ(device.VCDCounts(), 3);
    play(0);
    struct dialog_case {
        long number;
        QStringList texts;  // title, labels, list items
    };
    // Each case lists the dialog number and the texts it must show, in order.
    const dialog_case cases[] = {
        {avcap_device::AVIMuxConfigure, {"AVI 合成", "视频设备送出的视频：", "未压缩视频 I420"}},
        {avcap_device::OtherConfigure,
         {"其它设置", "此视频设备只有一路视频，也没有电视调谐器，没有其它可设置的项目。"}},
    };
    for (const dialog_case& c : cases) {
        QStringList seen;
        // The callback runs on the next dialog opened and records its texts before
        // ShowConfigureDialog returns true.
        on_next_dialog([&](QDialog& dialog) { seen = dialog_texts(dialog); });
        EXPECT_TRUE(device.ShowConfigureDialog(c.number));
        EXPECT_EQ(seen, c.texts) << c.number;
    }

    // 1: the picture controls, acting on the live picture.
    on_next_dialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "视频源设置");
        QSlider* brightness = dynamic_cast<video_source_dialog&>(dialog).slider("BRIGHTNESS");
        ASSERT_NE(brightness, nullptr);
        // Minimum brightness must show on the live picture: the poll waits until a captured
        // frame's pixel (100, 100) has gray below 40.
        brightness->setValue(brightness->minimum());
    });
    EXPECT_TRUE(device.ShowConfigureDialog(avcap_device::VideoCaptureDeviceConfigure));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return device.TakePictureToFile("") &&
                   qGray(QApplication::clipboard()->image().pixel(100, 100)) < 40;
        },
        wait_ms));

    // 2: the formats; the chosen one is what the device delivers afterwards.
    on_next_dialog([](QDialog& dialog) {
        auto& format = dynamic_cast<video_format_dialog&>(dialog);
        EXPECT_EQ(format.sizes()->currentText(), "1920 × 1080");
        // Picking 640 × 480 and accepting changes the size the device reports right after.
        format.sizes()->setCurrentIndex(format.sizes()->findText("640 × 480"));
        format.accept();
    });
    EXPECT_TRUE(device.ShowConfigureDialog(avcap_device::VideoCaptureFormatConfigure));
    EXPECT_EQ(device.VideoWidth(), 640);
    EXPECT_EQ(device.VideoHeight(), 480);

    // No audio dialog, nor any other number: nothing is shown.
    for (long number : {long(avcap_device::AudioCaptureDeviceConfigure), 5L, -1L})
        EXPECT_FALSE(device.ShowConfigureDialog(number)) << number;
}

TEST_F(avcap_device_test, no_dialog_without_an_open_device) {
    // With no device chosen every number from 0 to 4 returns false.
    for (long number = 0; number <= 4; ++number)
        EXPECT_FALSE(device.ShowConfigureDialog(number)) << number;
}

TEST_F(avcap_device_test, the_empty_file_name_puts_the_full_frame_on_the_clipboard) {
    ASSERT_EQ(device.VCDCounts(), 3);
    play(0);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(device.TakePictureToFile(""));
    const QImage copied = QApplication::clipboard()->image();
    // The clipboard gets the device's full 1920 × 1080 frame, not the 320 × 240 control.
    EXPECT_EQ(copied.size(), QSize(1920, 1080));
    EXPECT_GT(qGray(copied.pixel(100, 100)), 180);

    // A file name is refused: no file, the clipboard as it was.
    temporary_folder folder;
    QApplication::clipboard()->clear();
    // A file name fails: no file is written and the cleared clipboard stays empty.
    EXPECT_FALSE(device.TakePictureToFile(QString::fromStdString((folder / "frame.bmp").string())));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame.bmp"));
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

TEST_F(avcap_device_test, an_unregistered_control_behaves_as_one_with_no_device) {
    // false creates the control unregistered: no devices, no video, no dialogs, no capture, and no
    // prompt.
    avcap_device unregistered(&window, false, avcap_settings{});
    EXPECT_EQ(unregistered.VCDCounts(), 0);
    EXPECT_EQ(unregistered.GetVCDName(0), "");
    unregistered.setCurVCD(0);
    unregistered.setPlayState(avcap_device::Plaing);
    EXPECT_EQ(unregistered.VideoWidth(), 0);
    EXPECT_FALSE(unregistered.ShowConfigureDialog(avcap_device::VideoCaptureFormatConfigure));
    EXPECT_FALSE(unregistered.TakePictureToFile(""));
    EXPECT_TRUE(prompts.script.log.empty());
}

}  // namespace
