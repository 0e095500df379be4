// The hot keys on a real X server (run under Xvfb on the xcb platform): keys pressed by xdotool
// while another X client has the keyboard focus.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "support/other_x11_client.h"
#include "widgets/hotkey_facility_choice.h"
#include "widgets/hotkeys.h"

namespace {

// Long enough for a sanitized build on a busy machine; a wait that succeeds returns at once.
constexpr int patience_ms = 30000;

using ids = std::vector<int>;

struct hotkey_x11_test : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on the xcb platform under Xvfb";
        ASSERT_TRUE(hotkeys->system_wide());
        receiver = new QLabel("receiver", &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience_ms));
        focused = std::make_unique<other_x11_client>();
        focused->take_focus();
        // "z" closes every sequence of presses: once it arrives, every earlier press has.
        sentinel = add('z').id;
        ASSERT_NE(sentinel, 0);
    }

    hotkey_registration add(int character_code) {
        return hotkeys->register_hotkey(&window, receiver, character_code,
                                        [this](int id) { pressed.push_back(id); });
    }

    // The ids that xdotool's key presses delivered, "z" last and left out.
    ids press(QStringList keys) {
        pressed.clear();
        keys.prepend("key");
        keys.append("z");
        EXPECT_EQ(QProcess::execute("xdotool", keys), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed.empty() && pressed.back() == sentinel; },
                                    patience_ms))
            << "the sentinel key did not arrive";
        if (!pressed.empty()) pressed.pop_back();
        return pressed;
    }

    std::unique_ptr<hotkey_facility> hotkeys = create_hotkey_facility();
    QWidget window;
    QLabel* receiver = nullptr;
    std::unique_ptr<other_x11_client> focused;
    int sentinel = 0;
    ids pressed;
};

}  // namespace

TEST_F(hotkey_x11_test, the_space_bar_reaches_the_handler_while_another_program_has_the_focus) {
    const hotkey_registration space = add(' ');
    ASSERT_NE(space.id, 0);
    EXPECT_EQ(press({"space"}), ids{space.id});
    EXPECT_EQ(press({"space", "space"}), (ids{space.id, space.id}));
    EXPECT_EQ(focused->key_presses(), 0);  // the grab takes the key from the focused program
}

TEST_F(hotkey_x11_test, the_key_reaches_the_handler_while_a_window_of_ours_has_the_focus) {
    auto* box = new QLineEdit(&window);
    box->show();
    focused->give_focus_to(static_cast<xcb_window_t>(window.winId()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience_ms));
    box->setFocus();
    const hotkey_registration space = add(' ');
    ASSERT_NE(space.id, 0);
    EXPECT_EQ(press({"space", "x"}), ids{space.id});
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == "x"; }, patience_ms))
        << "typed: " << box->text().toStdString();
}

TEST_F(hotkey_x11_test, plus_is_the_shifted_equal_key_and_the_keypad_plus) {
    const hotkey_registration plus = add('+');
    ASSERT_NE(plus.id, 0);
    EXPECT_EQ(press({"plus"}), ids{plus.id});  // xdotool types it as Shift+equal
    EXPECT_EQ(press({"shift+equal"}), ids{plus.id});
    EXPECT_EQ(press({"KP_Add"}), ids{plus.id});
    EXPECT_EQ(focused->key_presses(), 2);  // the two Shift presses only
    EXPECT_EQ(press({"equal"}), ids{});
    EXPECT_EQ(focused->key_presses(), 1);  // the equal sign went to the focused program
}

TEST_F(hotkey_x11_test, a_letter_arrives_with_caps_lock_and_num_lock_on) {
    const hotkey_registration upper = add('A');
    ASSERT_NE(upper.id, 0);
    EXPECT_EQ(press({"a"}), ids{upper.id});
    EXPECT_EQ(press({"Caps_Lock", "a", "Caps_Lock"}), ids{upper.id});
    EXPECT_EQ(press({"Num_Lock", "a", "Caps_Lock", "a", "Caps_Lock", "Num_Lock"}),
              (ids{upper.id, upper.id}));
    EXPECT_EQ(press({"ctrl+a", "alt+a"}), ids{});  // hot keys have no modifier keys
}

TEST_F(hotkey_x11_test, after_unregistering_the_key_goes_to_the_focused_program) {
    const hotkey_registration space = add(' ');
    ASSERT_NE(space.id, 0);
    hotkeys->unregister_hotkey(&window, space.id);
    EXPECT_EQ(press({"space", "Caps_Lock", "space", "Caps_Lock"}), ids{});
    EXPECT_EQ(focused->key_presses(), 4);  // both spaces and both CapsLock presses
    // Registered again, it is ours again.
    const hotkey_registration again = add(' ');
    ASSERT_NE(again.id, 0);
    EXPECT_EQ(press({"space"}), ids{again.id});
}

TEST_F(hotkey_x11_test, a_key_another_program_holds_is_reported_and_left_to_it) {
    const xcb_keycode_t q = focused->keycode('q');
    ASSERT_TRUE(focused->grab(q, 0));
    const hotkey_registration refused = add('q');
    EXPECT_EQ(refused.id, 0);
    EXPECT_EQ(refused.failure, hotkey_failure::held_by_another_program);
    focused->ungrab(q, 0);
    EXPECT_NE(add('q').id, 0);

    // Only the keypad's plus is held: the main keyboard's grab is given back too.
    const xcb_keycode_t keypad_plus = focused->keycode(0xffab);
    ASSERT_TRUE(focused->grab(keypad_plus, 0));
    EXPECT_EQ(add('+').failure, hotkey_failure::held_by_another_program);
    focused->key_presses();
    EXPECT_EQ(press({"plus"}), ids{});
    EXPECT_EQ(focused->key_presses(), 2);  // Shift and equal
}

TEST_F(hotkey_x11_test, the_keys_are_released_with_the_facility) {
    ASSERT_NE(add(' ').id, 0);
    hotkeys.reset();
    QProcess::execute("xdotool", {"key", "space"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused->key_presses() > 0; }, patience_ms));
}
