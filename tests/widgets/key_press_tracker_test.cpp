/*
 * Checks key_press_tracker with a table of cases. Each case starts a fresh tracker and feeds it
 * key presses, key releases and focus losses for plain QObjects, comparing every pressed_here
 * result with the step's expected value. The cases cover a key pressed in one control and released
 * in another, repeats that Qt marks, and unmarked repeats given as a release and a press with one
 * time stamp. They also cover losing the focus, and a nonzero scan code deciding which key a
 * release belongs to.
 */
#include "widgets/key_press_tracker.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <vector>

namespace {

// One event for the tracker: the object it reaches, its type (KeyPress, KeyRelease or FocusOut),
// the key, and what pressed_here should return for it.
struct step {
    const QObject* control;
    QEvent::Type type;
    int key;
    bool expected;
    bool repeat = false;  // marked as an auto-repeat by Qt
    quint64 time = 0;     // 0: no time stamp, as from events sent to a widget directly
    // When nonzero it names the physical key; 0 leaves the key code alone to decide.
    quint32 scan_code = 0;
};

// Builds the event the step describes and returns the tracker's answer; a FocusOut step ignores
// the key, repeat flag, time and scan code.
bool feed(key_press_tracker& tracker, const step& s) {
    if (s.type == QEvent::FocusOut) {
        const QFocusEvent focus(QEvent::FocusOut, Qt::TabFocusReason);
        return tracker.pressed_here(s.control, &focus);
    }
    // The native key and modifiers are 0 and the text is empty, so only the key, scan code, repeat
    // flag and time stamp carry information.
    QKeyEvent key(s.type, s.key, Qt::NoModifier, s.scan_code, 0, 0, QString(), s.repeat);
    key.setTimestamp(s.time);
    return tracker.pressed_here(s.control, &key);
}

}  // namespace

TEST(key_press_tracker, a_key_counts_only_in_the_control_it_went_down_in) {
    const QObject login_button, search_box, list;
    constexpr auto press = QEvent::KeyPress, release = QEvent::KeyRelease;
    constexpr auto out = QEvent::FocusOut;
    constexpr int enter = Qt::Key_Return;
    // In the unmarked repeat case, a press at 1000 in login_button followed by a release and a
    // press both at 1500 in search_box is one held key repeating, so nothing counts in search_box.
    // A press at a later time than the last release, as 4001 after 4000, starts a new press.
    const struct {
        const char* name;
        std::vector<step> steps;
    } cases[] = {
        {"pressed and released here",
         {{&search_box, press, enter, true}, {&search_box, release, enter, true}}},
        {"pressed elsewhere, released here",
         {{&login_button, press, enter, true}, {&search_box, release, enter, false}}},
        {"held elsewhere: marked repeats and the release here",
         {{&login_button, press, enter, true},
          {&search_box, press, enter, false, true},
          {&search_box, release, enter, false, true},
          {&search_box, release, enter, false}}},
        {"held here: marked repeats count, their releases do not, the last release once",
         {{&search_box, press, Qt::Key_Down, true},
          {&search_box, release, Qt::Key_Down, false, true},
          {&search_box, press, Qt::Key_Down, true, true},
          {&search_box, release, Qt::Key_Down, true},
          {&search_box, release, Qt::Key_Down, false}}},
        {"held elsewhere: unmarked X11 repeats, a release and a press at one time",
         {{&login_button, press, enter, true, false, 1000},
          {&search_box, release, enter, false, false, 1500},
          {&search_box, press, enter, false, false, 1500},
          {&search_box, release, enter, false, false, 1533},
          {&search_box, press, enter, false, false, 1533},
          {&search_box, release, enter, false, false, 1600}}},
        {"held here: unmarked X11 repeats keep the key held here",
         {{&search_box, press, enter, true, false, 2000},
          {&search_box, release, enter, true, false, 2500},
          {&search_box, press, enter, true, false, 2500},
          {&search_box, release, enter, true, false, 2600}}},
        {"an X11 repeat stays where the key went down when its release moved the focus",
         {{&search_box, press, enter, true, false, 3000},
          {&search_box, release, enter, true, false, 3500},
          {&list, press, enter, false, false, 3500},
          {&list, release, enter, false, false, 3600}}},
        {"a press at a later time is a new one",
         {{&search_box, release, enter, false, false, 4000},
          {&search_box, press, enter, true, false, 4001},
          {&search_box, release, enter, true, false, 4090}}},
        {"another key released",
         {{&search_box, press, Qt::Key_Space, true},
          {&search_box, release, enter, false},
          {&search_box, release, Qt::Key_Space, true}}},
        {"leaving the focus forgets the keys held there",
         {{&search_box, press, enter, true},
          {&search_box, out, 0, false},
          {&search_box, release, enter, false}}},
        {"leaving another control forgets only its keys",
         {{&search_box, press, enter, true},
          {&list, out, 0, false},
          {&search_box, release, enter, true}}},
        {"the physical key decides when the platform names it (Shift let go in between)",
         {{&search_box, press, Qt::Key_At, true, false, 0, 11},
          {&search_box, release, Qt::Key_2, true, false, 0, 11}}},
    };
    // A fresh tracker for each case keeps held keys from carrying over between cases; a failure
    // names the case and the step index.
    for (const auto& c : cases) {
        key_press_tracker tracker;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(feed(tracker, c.steps[i]), c.steps[i].expected) << c.name << ", step " << i;
    }
}
