#pragma once
// What the two search boxes share beyond the rules of record_search: which events of the box
// and its suggestion list are the operator's, the keys their handlers name, moving into the list
// and taking a suggestion from it.

#include <functional>
#include <string>

#include "capture/core/capture_state.h"
#include "capture/core/record_search.h"
#include "widgets/key_press_tracker.h"
#include "widgets/operator_focus.h"

class QEvent;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QObject;
class QPushButton;
class QRadioButton;

// The Windows virtual-key code of a key the handlers name (Enter 13, Space 32, Backspace 8,
// Up 38, Down 40), else 0.
int handler_key_code(const QKeyEvent* key);

// The suggestion list as the shared rules see it.
class list_widget_suggestions final : public suggestion_list {
  public:
    explicit list_widget_suggestions(QListWidget* list) : list_(list) {}
    void clear() override;
    void add(const std::string& value) override;
    int count() const override;
    void set_shown(bool shown) override;

  private:
    QListWidget* list_;
};

// The configured search field of the checked one of three radio buttons: search_field_1 unless
// the second or the third is checked.
const std::string& checked_search_field(const QRadioButton* second, const QRadioButton* third,
                                        const capture_state& state);

class search_box_controls {
  public:
    // The window's handlers of the box and of its list; key handlers get handler_key_code.
    struct handlers {
        std::function<void()> box_got_focus, box_lost_focus;
        std::function<void(int key)> box_key_up, list_key_up;
        std::function<void()> list_mouse_up, list_lost_focus;
    };

    // Watches the box and the list for watcher, whose eventFilter passes their events to
    // route().
    search_box_controls(QLineEdit* box, QListWidget* list, QPushButton* query_button,
                        QObject* watcher, handlers on);

    // Runs the handler an event of the box or the list calls for; false for other controls'
    // events. Only keys pressed in the control count, and focus moves to and from the box's own
    // pop-ups are none.
    bool route(QObject* watched, QEvent* event);
    // True for a press or release of a key that went down in control (any watched control).
    bool pressed_here(const QObject* control, const QEvent* event);

    // Down (40): the next item, and into the list unless the last item (or nothing, in an empty
    // list) is current. Up (38): the last item, and into the list. A list that Enter hid with its
    // items is shown again; an empty list stays hidden and takes no focus (it would grab it when
    // next shown), so the focus then stays in the box.
    void move_into_list(int key);
    // Space (32): the current item into the box, the focus to the query button. Backspace (8):
    // the focus back to the box.
    void list_key_up(int key);
    // The current item's text into the box, when an item is current.
    void take_suggestion();
    // A mouse pick: the current item into the box, the list hidden, the focus to the query
    // button.
    void pick_with_mouse();
    // The list emptied and hidden.
    void close_list();
    suggestion_list& suggestions() { return suggestions_; }

  private:
    QLineEdit* box_;
    QListWidget* list_;
    QPushButton* query_button_;
    handlers on_;
    list_widget_suggestions suggestions_;
    key_press_tracker operator_keys_;
    operator_focus operator_focus_;
};
