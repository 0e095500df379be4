// The hot keys without X11 (offscreen): application-wide shortcuts, and the registration rules
// every platform shares.

#include "widgets/hotkeys.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "widgets/hotkey_facility_choice.h"

namespace {

// Each test gets a fresh facility and a shown, active window that owns two labels as receivers.
// The facility must not be system wide here, so keys reach it through this window.
struct hotkey_window_test : ::testing::Test {
    void SetUp() override {
        window = std::make_unique<QWidget>();
        receiver = new QLabel("receiver", window.get());
        other_receiver = new QLabel("other", window.get());
        window->show();
        window->activateWindow();
        // Key clicks go to the window's handle, so the window must be active before any test
        // presses a key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_FALSE(hotkeys->system_wide());
    }

    // Registers the character for receiver unless another object is given; the handler records
    // each delivered id in pressed.
    hotkey_registration add(int character_code, QObject* to = nullptr) {
        return hotkeys->register_hotkey(window.get(), to ? to : receiver, character_code,
                                        [this](int id) { pressed.push_back(id); });
    }

    // A key pressed and the queued presses delivered.
    std::vector<int> press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pressed.clear();
        QTest::keyClick(window->windowHandle(), key, modifiers);
        // Deliveries are queued, not made inside the key event, so events are processed before
        // pressed is read.
        QCoreApplication::processEvents();
        return pressed;
    }

    // Members are destroyed in reverse order, so the window and its labels go before the facility.
    std::unique_ptr<hotkey_facility> hotkeys = create_hotkey_facility();
    std::unique_ptr<QWidget> window;
    QLabel* receiver = nullptr;
    QLabel* other_receiver = nullptr;
    std::vector<int> pressed;
};

using ids = std::vector<int>;

}  // namespace

TEST_F(hotkey_window_test, a_press_reaches_the_handler_with_the_id_until_unregistered) {
    const hotkey_registration space = add(' ');
    ASSERT_NE(space.id, 0);
    EXPECT_EQ(space.failure, hotkey_failure::none);
    EXPECT_EQ(press(Qt::Key_Space), ids{space.id});

    const hotkey_registration plus = add('+', other_receiver);
    ASSERT_NE(plus.id, 0);
    EXPECT_NE(plus.id, space.id);
    EXPECT_EQ(press(Qt::Key_Plus), ids{plus.id});
    // The keypad plus counts as the same character as the main plus, but the equal key without
    // Shift delivers nothing.
    EXPECT_EQ(press(Qt::Key_Plus, Qt::KeypadModifier), ids{plus.id});
    EXPECT_EQ(press(Qt::Key_Equal), ids{});

    // Removing space leaves plus working.
    hotkeys->unregister_hotkey(window.get(), space.id);
    EXPECT_EQ(press(Qt::Key_Space), ids{});
    EXPECT_EQ(press(Qt::Key_Plus), ids{plus.id});
    hotkeys->unregister_hotkey(window.get(), space.id);  // twice: ignored
    // An id that was never handed out is ignored as well.
    hotkeys->unregister_hotkey(window.get(), 12345);
}

TEST_F(hotkey_window_test, a_letter_is_its_key_whatever_its_case) {
    const hotkey_registration lower = add('a');
    ASSERT_NE(lower.id, 0);
    EXPECT_EQ(press(Qt::Key_A), ids{lower.id});
    // Upper case is the same key, held already.
    EXPECT_EQ(add('A').failure, hotkey_failure::held_by_this_program);
    hotkeys->unregister_hotkey(window.get(), lower.id);
    const hotkey_registration upper = add('A');
    ASSERT_NE(upper.id, 0);
    EXPECT_EQ(press(Qt::Key_A), ids{upper.id});
}

TEST_F(hotkey_window_test, refuses_characters_no_key_types_and_keys_held_already) {
    // Control characters, DEL, 0xB0, 0xD5 and values outside a byte are all refused with no id.
    for (int code : {0, 9, 13, 127, 0xB0, 0xD5, -1, 300}) {
        const hotkey_registration refused = add(code);
        EXPECT_EQ(refused.id, 0) << code;
        EXPECT_EQ(refused.failure, hotkey_failure::no_key_types_it) << code;
    }
    ASSERT_NE(add('+').id, 0);
    const hotkey_registration again = add('+', other_receiver);
    EXPECT_EQ(again.id, 0);
    EXPECT_EQ(again.failure, hotkey_failure::held_by_this_program);
    EXPECT_EQ(press(Qt::Key_Plus).size(), 1u);  // one store, not two
}

TEST_F(hotkey_window_test, only_the_owning_window_unregisters_a_key) {
    const hotkey_registration space = add(' ');
    QWidget stranger;
    // A window other than the one that registered the id cannot remove it, so the key still
    // arrives.
    hotkeys->unregister_hotkey(&stranger, space.id);
    EXPECT_EQ(press(Qt::Key_Space), ids{space.id});
}

TEST_F(hotkey_window_test, a_key_ends_with_its_receiver_and_its_window) {
    const hotkey_registration space = add(' ');
    // Deleting the receiver ends its registration, so the press delivers nothing.
    delete receiver;
    EXPECT_EQ(press(Qt::Key_Space), ids{});
    // Released, so it can be registered again.
    const hotkey_registration again = add(' ', other_receiver);
    ASSERT_NE(again.id, 0);
    EXPECT_NE(again.id, space.id);
    // Destroying the window releases the key held for other_receiver, so a new window can register
    // space.
    window.reset();
    QCoreApplication::processEvents();
    auto second_window = std::make_unique<QWidget>();
    EXPECT_NE(
        hotkeys->register_hotkey(second_window.get(), second_window.get(), ' ', [](int) {}).id, 0);
}

TEST_F(hotkey_window_test, a_press_unregistered_before_its_delivery_is_dropped) {
    const hotkey_registration space = add(' ');
    QTest::keyClick(window.get(), Qt::Key_Space);  // delivered when the event loop runs
    EXPECT_EQ(pressed, ids{});
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed, ids{space.id});
    pressed.clear();
    // A press already queued when its key is unregistered is not delivered.
    QTest::keyClick(window.get(), Qt::Key_Space);
    hotkeys->unregister_hotkey(window.get(), space.id);
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed, ids{});
}

// A registered space still reaches the focused edit box as typed text; only the text is checked
// here.
TEST_F(hotkey_window_test, typing_into_an_edit_box_types_the_character) {
    auto* box = new QLineEdit(window.get());
    box->show();
    box->setFocus();
    ASSERT_NE(add(' ').id, 0);
    pressed.clear();
    QTest::keyClick(box, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->text(), " ");
}
