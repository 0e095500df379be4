// The A edition's "+" store key on a real X server (run under Xvfb on the xcb platform), pressed
// by xdotool: it stores with the configurable key box empty and while the search box has the
// focus, and is given back when the window closes.

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "capture_window_fixture.h"

namespace {

namespace fs = std::filesystem;

class plus_key_x11_test : public capture_window_fixture {
  protected:
    plus_key_x11_test() { silent_sounds = true; }
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on the xcb platform under Xvfb";
        capture_window_fixture::SetUp();
    }

    static void press_plus() { ASSERT_EQ(QProcess::execute("xdotool", {"key", "plus"}), 0); }
    // Whether the photo of the sample workbook's record (序号) is filed, within a few seconds.
    bool filed(int record) const {
        const fs::path photo = photo_path("高一(1)班/" + std::to_string(record) + "_" +
                                          (record == 1 ? "张伟" : "王芳") + ".jpg");
        return QTest::qWaitFor([&] { return fs::exists(photo); }, 5000);
    }
};

TEST_F(plus_key_x11_test, plus_stores_with_the_key_box_empty_and_in_the_search_box) {
    open_shown(a_edition);
    EXPECT_NE(state.plus_hotkey_id, 0);
    window->编辑框_热键->clear();
    EXPECT_EQ(window->照片入库按钮->text(), QStringLiteral("照片入库"));
    grab();
    press_plus();
    EXPECT_TRUE(filed(1));
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();

    // The search box suspends the configurable key; "+" goes on storing.
    window->编辑框_热键->setText(QStringLiteral("a"));
    window->下一记录按钮->click();
    grab();
    window->查询编辑框->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->查询编辑框->hasFocus(); }, 2000));
    press_plus();
    EXPECT_TRUE(filed(2));
    EXPECT_EQ(window->查询编辑框->text(), QString());  // the key did not reach the box
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
}

TEST_F(plus_key_x11_test, closing_gives_the_key_back_and_a_new_opening_takes_it_again) {
    open_shown(a_edition);
    const int first_id = state.plus_hotkey_id;
    EXPECT_NE(first_id, 0);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window);
    EXPECT_EQ(state.plus_hotkey_id, first_id);  // kept after the closing

    // Nothing holds "+" now: it types into a box of ours.
    QLineEdit box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    press_plus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.text() == QStringLiteral("+"); }, 5000))
        << box.text().toStdString();
    box.close();

    // Opened again, "+" stores: with no photo yet, the store says so.
    open_shown(a_edition);
    press_plus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.script.log.empty(); }, 5000));
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{"提示： 照片没有入库！原因：还没有采集照片，请先‘开始采像’。"}));
}

TEST_F(plus_key_x11_test, only_the_plus_keys_id_stores_and_the_v_edition_has_no_plus_key) {
    open_shown(a_edition);
    window->plus_hotkey_pressed(state.plus_hotkey_id + 1);
    window->plus_hotkey_pressed(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
    window->plus_hotkey_pressed(state.plus_hotkey_id);
    EXPECT_EQ(prompts.script.log.size(), 1u);  // the store, with no photo yet
    window->close();

    state.plus_hotkey_id = 0;
    open_shown(v_edition);
    EXPECT_EQ(state.plus_hotkey_id, 0);
    prompts.script.log.clear();
    QLineEdit* box = window->查询编辑框;
    box->setFocus();
    press_plus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == QStringLiteral("+"); }, 5000));
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
}

}  // namespace
