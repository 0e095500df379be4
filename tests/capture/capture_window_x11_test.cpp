// The store key on a real X server (Xvfb, the xcb platform): pressed by xdotool while another X
// client has the focus, resting while the search box has it, gone with the window, and a key
// that another client holds told to the operator.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "capture_window_fixture.h"

namespace {

const std::string not_stored = "提示： 照片没有入库！原因：还没有采集照片，请先‘开始采像’。";

// Another X program: a window that takes the keyboard focus, and key grabs of its own.
class other_client {
  public:
    other_client() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, window_);
        sync();
    }
    ~other_client() { xcb_disconnect(connection_); }
    void take_focus() {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        sync();
    }
    bool grab_key(xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 1, root_, 0, codes[0],
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(codes);
        xcb_key_symbols_free(symbols);
        std::free(error);
        return !error;
    }

  private:
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0, window_ = 0;
};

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
    other_client other;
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
    ASSERT_TRUE(other.grab_key(' '));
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
