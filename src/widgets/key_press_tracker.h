#pragma once
// Key handlers act only on keys that went down in their own control. Enter that logs in, or that
// answers a message box, goes down in one window and comes up in the focused control of the next
// one; that release, and the auto-repeats of a key held down from elsewhere, are no key typed
// there.

#include <set>
#include <utility>

class QEvent;
class QObject;

class key_press_tracker {
  public:
    // Give it every event of the watched controls, in order. True for a key press or release of
    // a key that went down in control while control had the focus; the auto-repeated releases of
    // a held key are not its release. Leaving the focus forgets the keys held down there.
    bool pressed_here(const QObject* control, const QEvent* event);

  private:
    std::set<std::pair<const QObject*, int>> held_;  // control, key
};
