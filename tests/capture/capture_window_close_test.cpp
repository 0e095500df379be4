// The operator closes the capture window while one of its handlers is inside a nested loop
// (pending events of the grab, a message box, a dialog): the handler runs to its end on a whole
// window, and the close then takes effect, every time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "capture/window/capture_window.h"
#include "capture/window/selection_frame_widget.h"
#include "capture_window_fixture.h"
#include "support/closing.h"

namespace {

// How often each case closes a window.
constexpr int rounds = 50;

struct closing_case;

class capture_window_close_test : public capture_window_fixture {
  protected:
    capture_window_close_test() { silent_sounds = true; }

    // As the window manager asks: through the window's handle.
    void ask_to_close() const { window->windowHandle()->close(); }
    // Asked by the next run of the event loop, which the handler's own nested loop is.
    void ask_to_close_soon() const {
        QWindow* handle = window->windowHandle();
        QTimer::singleShot(0, handle, [handle] { handle->close(); });
    }
    void SetUp() override {
        capture_window_fixture::SetUp();
        // Every dialog the handlers show is cancelled a moment later, after the close was asked.
        dialog_canceller.setInterval(10);
        QObject::connect(&dialog_canceller, &QTimer::timeout, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<capture_window*>(dialog)) dialog->reject();
        });
        dialog_canceller.start();
    }
    QTimer dialog_canceller;
    void release_on_video_at_frame() const {
        QWindow* handle = window->windowHandle();
        const QPoint mouse = window->外形框_框选->geometry().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
        QTest::mouseMove(handle, mouse + QPoint(-4, 0));
        ask_to_close_soon();
        QTest::mouseRelease(handle, Qt::LeftButton, {}, mouse + QPoint(-4, 0));
    }
    // Opens, closes during the case and checks the close took effect, every round.
    void run_case(const closing_case& c, const edition& edition);
};

struct closing_case {
    const char* during;
    int cameras = 1;
    bool grabbed_first = false;          // a frame is frozen before
    bool device_specific = false;        // runs on each edition's own device code
    std::function<void()> close_during;  // asks and acts
};

}  // namespace

void capture_window_close_test::run_case(const closing_case& c, const edition& edition) {
    cameras(c.cameras);
    for (int round = 0; round < rounds; ++round) {
        prompts.script.while_asked = nullptr;
        open_shown(edition);
        if (c.grabbed_first) grab();
        c.close_during();
        EXPECT_TRUE(gone_after_pending_events(window)) << "the close was lost";
        if (!window) continue;
        window->close();
        return;
    }
}

TEST_F(capture_window_close_test, a_close_during_a_nested_loop_waits_for_the_handler_and_is_kept) {
    const auto click = [this](QPushButton* capture_window::*button) {
        return [this, button] {
            ask_to_close_soon();
            (window->*button)->click();
        };
    };
    const auto asked = [this](std::function<void()> action) {
        return [this, action] {
            prompts.script.while_asked = [this] { ask_to_close(); };
            action();
        };
    };
    const closing_case cases[] = {
        {"the grab's pending events", 1, false, true, click(&capture_window::开始采像按钮)},
        {"the grab after a release on the video", 1, false, true,
         [this] { release_on_video_at_frame(); }},
        {"the re-crop's pending events", 1, true, false,
         [this] {
             ask_to_close_soon();
             QTest::mouseClick(window->画板1, Qt::LeftButton, {}, QPoint(10, 10));
         }},
        {"the message of a capture without a device", 0, false, true,
         asked([this] { window->开始采像按钮->click(); })},
        {"the store's message without a photo", 1, false, false, asked([this] {
             state.photo_image = {};
             window->照片入库按钮->click();
         })},
        {"the store's message on an existing photo", 1, true, false,
         [this] {
             window->照片入库按钮->click();
             prompts.script.while_asked = [this] { ask_to_close(); };
             window->照片入库按钮->click();
         }},
        {"the compression warning", 1, false, false,
         asked([this] { window->compression_combo_item_selected(3); })},
        {"the export's notice", 1, false, false, asked([this] { window->按钮_导出列表->click(); })},
        {"the font dialog", 1, false, false, asked([this] { window->按钮_字体设置->click(); })},
        {"the format dialog", 1, false, true, click(&capture_window::视频格式按钮)},
        {"the source dialog", 1, false, true, click(&capture_window::按钮_调整视频设备)},
        {"the other settings dialogs", 1, false, true, click(&capture_window::按钮_其它设置)},
    };
    // The two editions differ in their device code only.
    for (const edition* edition : {&v_edition, &a_edition})
        for (const closing_case& c : cases) {
            if (edition == &a_edition && !c.device_specific) continue;
            SCOPED_TRACE(std::string(c.during) + ", edition " + edition->letter);
            run_case(c, *edition);
        }
}
