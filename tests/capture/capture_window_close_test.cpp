// The operator closes the capture window while one of its handlers is inside a nested loop
// (pending events of the grab, a message box, a dialog): the handler runs to its end on a whole
// window, and the close then takes effect, every time. One test a case and edition; a soak of
// many openings: capture_window_close_test --gtest_repeat=50.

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
#include <ostream>
#include <string>
#include <vector>

#include "capture/window/capture_window.h"
#include "capture/window/selection_frame_widget.h"
#include "capture_window_fixture.h"
#include "support/closing.h"

namespace {

// Openings a test: the first loads what the program keeps for good, the later ones find it there.
constexpr int rounds = 3;

class capture_window_close_test;
using closing_step = std::function<void(capture_window_close_test&)>;

struct closing_case {
    const char* during;
    int cameras = 1;
    bool grabbed_first = false;    // a frame is frozen before
    bool device_specific = false;  // runs on each edition's own device code
    closing_step close_during;     // asks and acts
};

struct closing_run {
    const edition* in_edition;
    closing_case c;
};
void PrintTo(const closing_run& run, std::ostream* out) {
    *out << run.c.during << ", edition " << run.in_edition->letter;
}

class capture_window_close_test : public capture_window_fixture,
                                  public ::testing::WithParamInterface<closing_run> {
  public:
    capture_window_close_test() { silent_sounds = true; }
    using capture_window_fixture::state;
    using capture_window_fixture::window;

    // As the window manager asks: through the window's handle.
    void ask_to_close() const { window->windowHandle()->close(); }
    // Asked by the next run of the event loop, which the handler's own nested loop is.
    void ask_to_close_soon() const {
        QWindow* handle = window->windowHandle();
        QTimer::singleShot(0, handle, [handle] { handle->close(); });
    }
    // Asked while the next prompt is open.
    void ask_to_close_when_prompted() {
        prompts.script.while_asked = [this] { ask_to_close(); };
    }
    void release_on_video_at_frame() const {
        QWindow* handle = window->windowHandle();
        const QPoint mouse = window->外形框_框选->geometry().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
        QTest::mouseMove(handle, mouse + QPoint(-4, 0));
        ask_to_close_soon();
        QTest::mouseRelease(handle, Qt::LeftButton, {}, mouse + QPoint(-4, 0));
    }

  protected:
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
};

closing_step click(QPushButton* capture_window::*button) {
    return [button](capture_window_close_test& test) {
        test.ask_to_close_soon();
        (test.window->*button)->click();
    };
}
closing_step asked(std::function<void(capture_window&)> action) {
    return [action](capture_window_close_test& test) {
        test.ask_to_close_when_prompted();
        action(*test.window);
    };
}

// The two editions differ in their device code only.
std::vector<closing_run> closing_runs() {
    const closing_case cases[] = {
        {"grab_pending_events", 1, false, true, click(&capture_window::开始采像按钮)},
        {"grab_after_a_release_on_the_video", 1, false, true,
         &capture_window_close_test::release_on_video_at_frame},
        {"recrop_pending_events", 1, true, false,
         [](capture_window_close_test& test) {
             test.ask_to_close_soon();
             QTest::mouseClick(test.window->画板1, Qt::LeftButton, {}, QPoint(10, 10));
         }},
        {"capture_without_a_device_message", 0, false, true,
         asked([](capture_window& window) { window.开始采像按钮->click(); })},
        {"store_without_a_photo_message", 1, false, false,
         [](capture_window_close_test& test) {
             test.ask_to_close_when_prompted();
             test.state.photo_image = {};
             test.window->照片入库按钮->click();
         }},
        {"store_on_an_existing_photo_message", 1, true, false,
         [](capture_window_close_test& test) {
             test.window->照片入库按钮->click();
             test.ask_to_close_when_prompted();
             test.window->照片入库按钮->click();
         }},
        {"compression_warning", 1, false, false,
         asked([](capture_window& window) { window.compression_combo_item_selected(3); })},
        {"export_notice", 1, false, false,
         asked([](capture_window& window) { window.按钮_导出列表->click(); })},
        {"font_dialog", 1, false, false,
         asked([](capture_window& window) { window.按钮_字体设置->click(); })},
        {"format_dialog", 1, false, true, click(&capture_window::视频格式按钮)},
        {"source_dialog", 1, false, true, click(&capture_window::按钮_调整视频设备)},
        {"other_settings_dialogs", 1, false, true, click(&capture_window::按钮_其它设置)},
    };
    std::vector<closing_run> runs;
    for (const edition* edition : {&v_edition, &a_edition})
        for (const closing_case& c : cases)
            if (edition == &v_edition || c.device_specific) runs.push_back({edition, c});
    return runs;
}

}  // namespace

TEST_P(capture_window_close_test, waits_for_the_handler_and_is_kept) {
    const auto& [in_edition, c] = GetParam();
    cameras(c.cameras);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("opening " + std::to_string(round + 1));
        prompts.script.while_asked = nullptr;
        open_shown(*in_edition);
        if (c.grabbed_first) grab();
        c.close_during(*this);
        ASSERT_TRUE(gone_after_pending_events(window)) << "the close was lost";
    }
}

INSTANTIATE_TEST_SUITE_P(during, capture_window_close_test, ::testing::ValuesIn(closing_runs()),
                         [](const auto& info) {
                             return std::string(1, info.param.in_edition->letter) + "_" +
                                    info.param.c.during;
                         });
