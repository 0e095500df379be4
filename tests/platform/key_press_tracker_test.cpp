/*
 * Feeds built Qt key and focus-out events to a key_press_tracker and checks, step by step, whether
 * pressed_here counts each event for the control it was delivered to. A press is remembered for
 * its control, and a release counts only where its key went down. A focus-out drops only the keys
 * held in the control that lost focus. Each case gets a fresh tracker, so no state carries from
 * one case to the next.
 */
#include "platform/key_press_tracker.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <vector>

namespace {

// One event. type selects a focus-out or a key event, repeat marks auto-repeat, scan_code is the
// native scan code (0 where the case gives none), and expected is what pressed_here must return.
struct step {
    const QObject* control;
    QEvent::Type type;
    int key;
    bool repeat;
    quint32 scan_code;
    bool expected;
};

// The event is built on the stack and only its address is passed, so the tracker can use it only
// during the call.
bool feed(key_press_tracker& tracker, const step& s) {
    if (s.type == QEvent::FocusOut) {
        const QFocusEvent focus(QEvent::FocusOut, Qt::TabFocusReason);
        return tracker.pressed_here(s.control, &focus);
    }
    const QKeyEvent key(s.type, s.key, Qt::NoModifier, s.scan_code, 0, 0, QString(), s.repeat);
    return tracker.pressed_here(s.control, &key);
}

}  // namespace

TEST(key_press_tracker, a_key_counts_only_in_the_control_it_went_down_in) {
    const QObject login_button, search_box, list;
    constexpr auto press = QEvent::KeyPress, release = QEvent::KeyRelease;
    constexpr auto out = QEvent::FocusOut;
    // In the held-here case, a repeat press counts and its repeat release does not. The one
    // non-repeat release ends the hold, so a second release no longer counts. In the last case,
    // press and release share scan code 11, and the release counts although Qt names its key
    // differently.
    const struct {
        const char* name;
        std::vector<step> steps;
    } cases[] = {
        {"pressed and released here",
         {{&search_box, press, Qt::Key_Return, false, 0, true},
          {&search_box, release, Qt::Key_Return, false, 0, true}}},
        {"pressed elsewhere, released here",
         {{&login_button, press, Qt::Key_Return, false, 0, true},
          {&search_box, release, Qt::Key_Return, false, 0, false}}},
        {"held elsewhere: repeats and release here",
         {{&login_button, press, Qt::Key_Return, false, 0, true},
          {&search_box, press, Qt::Key_Return, true, 0, false},
          {&search_box, release, Qt::Key_Return, true, 0, false},
          {&search_box, release, Qt::Key_Return, false, 0, false}}},
        {"held here: repeats count, their releases do not, the last release once",
         {{&search_box, press, Qt::Key_Down, false, 0, true},
          {&search_box, release, Qt::Key_Down, true, 0, false},
          {&search_box, press, Qt::Key_Down, true, 0, true},
          {&search_box, release, Qt::Key_Down, false, 0, true},
          {&search_box, release, Qt::Key_Down, false, 0, false}}},
        {"another key released",
         {{&search_box, press, Qt::Key_Space, false, 0, true},
          {&search_box, release, Qt::Key_Return, false, 0, false},
          {&search_box, release, Qt::Key_Space, false, 0, true}}},
        {"leaving the focus forgets the keys held there",
         {{&search_box, press, Qt::Key_Return, false, 0, true},
          {&search_box, out, 0, false, 0, false},
          {&search_box, release, Qt::Key_Return, false, 0, false}}},
        {"leaving another control forgets only its keys",
         {{&search_box, press, Qt::Key_Return, false, 0, true},
          {&list, out, 0, false, 0, false},
          {&search_box, release, Qt::Key_Return, false, 0, true}}},
        {"the physical key decides when the platform names it (Shift let go in between)",
         {{&search_box, press, Qt::Key_At, false, 11, true},
          {&search_box, release, Qt::Key_2, false, 11, true}}},
    };
    for (const auto& c : cases) {
        key_press_tracker tracker;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(feed(tracker, c.steps[i]), c.steps[i].expected) << c.name << ", step " << i;
    }
}
