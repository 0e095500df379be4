// The capture window on a real X server (Xvfb, the xcb platform). The store key: pressed by
// xdotool while another X client has the focus, resting while the search box has it, gone with
// the window, and a key that another client holds told to the operator. The close: asked for as
// a window manager asks, from another X connection, in the moments after the operator acts.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "capture_window_fixture.h"
#include "support/other_x11_client.h"

namespace {

const std::string not_stored = "提示： 照片没有入库！原因：还没有采集照片，请先‘开始采像’。";

class capture_window_x11_test : public capture_window_fixture {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on the xcb platform under Xvfb";
        capture_window_fixture::SetUp();
    }
    // The stores that xdotool's presses of the keys ran, once the presses have arrived.
    int stores_by(const QStringList& keys) {
        prompts.script.log.clear();
        EXPECT_EQ(QProcess::execute("xdotool", QStringList{"key"} + keys), 0);
        QTest::qWait(300);
        int stores = 0;
        for (const std::string& message : messages()) stores += message == not_stored;
        return stores;
    }
    // A left click as the operator makes it, at a point of the window.
    void click_at(QPoint point) const {
        const auto id = QString::number(window->winId());
        EXPECT_EQ(
            QProcess::execute("xdotool", {"mousemove", "--window", id, QString::number(point.x()),
                                          QString::number(point.y()), "click", "1"}),
            0);
    }
    other_x11_client other;
};

struct wm_close_case {
    const char* just_before;
    std::function<void()> act;
};

}  // namespace

TEST_F(capture_window_x11_test, the_key_stores_while_another_program_has_the_focus) {
    open_shown();
    other.take_focus();
    EXPECT_EQ(stores_by({"space"}), 1);
    EXPECT_EQ(stores_by({"space", "space"}), 2);

    // While the search box has the focus the key is typed there.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->查询编辑框->setFocus();
    EXPECT_EQ(stores_by({"space"}), 0);
    EXPECT_EQ(window->查询编辑框->text(), QStringLiteral(" "));
    window->预览按钮->setFocus();
    other.take_focus();
    EXPECT_EQ(stores_by({"space"}), 1);

    window->close();
    EXPECT_EQ(stores_by({"space"}), 0);
}

TEST_F(capture_window_x11_test, a_key_another_program_holds_is_told_once) {
    ASSERT_TRUE(other.grab(other.keycode(' '), 0));
    open();
    const std::string held =
        "“空格”键已被其他程序占用，按它不会入库。请换一个热键，或单击“照片入库”按钮。";
    EXPECT_EQ(messages(), std::vector<std::string>{"友情提醒！ " + held});
    EXPECT_EQ(window->照片入库按钮->text(), QStringLiteral("照片入库(空格)"));
    EXPECT_EQ(window->照片入库按钮->toolTip().toStdString(), held);
    EXPECT_EQ(state.store_hotkey_id, 0);

    window->编辑框_热键->setText(QStringLiteral("A"));  // free: registered, the tooltip gone
    EXPECT_NE(state.store_hotkey_id, 0);
    EXPECT_TRUE(window->照片入库按钮->toolTip().isEmpty());
    prompts.script.log.clear();
    window->编辑框_热键->setText(QStringLiteral(" "));  // held again: no second message
    EXPECT_TRUE(prompts.script.log.empty());
    EXPECT_EQ(window->照片入库按钮->toolTip().toStdString(), held);
}

// Each case opens the window, acts and asks at once for the close; the window must be gone
// after that one request, in both editions.
TEST_F(capture_window_x11_test, every_close_the_window_manager_sends_closes_the_window) {
    const wm_close_case cases[] = {
        {"nothing", [] {}},
        {"the focus coming back from another program",
         [this] {
             other.take_focus();
             other.give_focus_to(window->winId());
         }},
        {"a click on an empty spot",
         [this] { click_at(window->rect().bottomRight() - QPoint(4, 4)); }},
        {"a click on the grab button",
         [this] {
             QPushButton* button = window->开始采像按钮;
             click_at(button->mapTo(window, button->rect().center()));
         }},
    };
    constexpr int rounds = 6;
    for (const edition* edition : {&v_edition, &a_edition})
        for (const wm_close_case& c : cases)
            for (int round = 0; round < rounds; ++round) {
                open_shown(*edition);
                QTest::qWait(100);  // the camera runs
                c.act();
                other.ask_to_close(window->winId());
                EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 10000))
                    << edition->letter << " edition, after " << c.just_before << ", round " << round
                    << ": the close was lost";
                delete window.data();
            }
}

// A dialog of the window's own may refuse the close while it is open, as on any desktop; once it
// is gone, the next close closes the window.
TEST_F(capture_window_x11_test, a_close_refused_by_an_open_dialog_works_once_it_is_gone) {
    open_shown();
    // The operator, inside the dialog's own loop: asks to close, and cancels the dialog later.
    QDialog* seen = nullptr;
    QElapsedTimer since_asked;
    QTimer operator_at_dialog;
    operator_at_dialog.setInterval(10);
    QObject::connect(&operator_at_dialog, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (!seen) {
            seen = dialog;
            other.ask_to_close(window->winId());
            since_asked.start();
        } else if (since_asked.elapsed() >= 300) {
            dialog->reject();
        }
    });
    operator_at_dialog.start();
    window->视频格式按钮->click();
    operator_at_dialog.stop();
    ASSERT_TRUE(seen) << "the format dialog did not open";

    QTest::qWait(300);
    if (window) other.ask_to_close(window->winId());
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 10000));
}
