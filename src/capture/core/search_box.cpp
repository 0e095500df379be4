/*
 * Connects a search box, its suggestion list and its query button. search_box_controls installs
 * one watcher as event filter on the box, the list and the list's viewport. route turns focus
 * changes, key releases and left-button releases on those three objects into the handlers
 * callbacks, using numeric key codes from handler_key_code. The remaining methods move the focus
 * and the selection between box, list and button.
 */
#include "capture/core/search_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

// Maps the five keys the handlers react to onto fixed codes: Enter 13, Space 32, Backspace 8, Up
// 38 and Down 40. Any other key gives 0.
int handler_key_code(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Down:
            return 40;
        default:
            return 0;
    }
}

// Adapts a QListWidget to suggestion_list, so update_suggestions can fill it.
void list_widget_suggestions::clear() { list_->clear(); }
void list_widget_suggestions::add(const std::string& value) {
    list_->addItem(QString::fromStdString(value));
}
int list_widget_suggestions::count() const { return list_->count(); }
void list_widget_suggestions::set_shown(bool shown) { list_->setVisible(shown); }

// The first field is the fallback when neither the second nor the third radio button is checked.
const std::string& checked_search_field(const QRadioButton* second, const QRadioButton* third,
                                        const capture_state& state) {
    if (second->isChecked()) return state.search_field_2;
    if (third->isChecked()) return state.search_field_3;
    return state.search_field_1;
}

search_box_controls::search_box_controls(QLineEdit* box, QListWidget* list,
                                         QPushButton* query_button, QObject* watcher, handlers on)
    : box_(box), list_(list), query_button_(query_button), on_(std::move(on)), suggestions_(list) {
    // The viewport is watched separately because mouse events on a QListWidget's items arrive at
    // its viewport, not at the list itself.
    for (QObject* control : {static_cast<QObject*>(box), static_cast<QObject*>(list),
                             static_cast<QObject*>(list->viewport())})
        control->installEventFilter(watcher);
}

bool search_box_controls::pressed_here(const QObject* control, const QEvent* event) {
    return operator_keys_.pressed_here(control, event);
}

bool search_box_controls::route(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == box_) {
        const bool own_key = pressed_here(watched, event);
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) &&
            operator_focus_.moved(box_, *static_cast<QFocusEvent*>(event))) {
            if (type == QEvent::FocusIn) on_.box_got_focus();
            if (type == QEvent::FocusOut) on_.box_lost_focus();
        }
        if (type == QEvent::KeyRelease && own_key)
            on_.box_key_up(handler_key_code(static_cast<QKeyEvent*>(event)));
        // True for every event on the box, the list or the viewport, whether or not a handler ran;
        // false only for other objects.
        return true;
    }
    if (watched == list_) {
        const bool own_key = pressed_here(watched, event);
        if (type == QEvent::FocusOut) on_.list_lost_focus();
        if (type == QEvent::KeyRelease && own_key)
            on_.list_key_up(handler_key_code(static_cast<QKeyEvent*>(event)));
        return true;
    }
    if (watched == list_->viewport()) {
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            on_.list_mouse_up();
        return true;
    }
    return false;
}

void search_box_controls::move_into_list(int key) {
    const int last = list_->count() - 1;
    if (key == 40) {
        // currentRow is -1 with no selection, so Down then goes to row 0. On an empty list last is
        // -1 as well, and the method returns.
        if (list_->currentRow() == last) return;  // the last item, or an empty list
        list_->setCurrentRow(list_->currentRow() + 1);
    } else if (key == 38) {
        // Up jumps straight to the last item, row 4 in a list of 5.
        list_->setCurrentRow(last);
        if (last < 0) return;  // an empty list stays hidden and takes no focus
    } else {
        return;
    }
    list_->show();  // Enter hides it and keeps its items, and a hidden widget takes no focus
    list_->setFocus();
}

void search_box_controls::list_key_up(int key) {
    // Space takes the current item and moves the focus to the query button. Backspace returns the
    // focus to the box, and any other code does nothing.
    if (key == 32) {
        take_suggestion();
        query_button_->setFocus();
    } else if (key == 8) {
        box_->setFocus();
    }
}

void search_box_controls::take_suggestion() {
    // Without a current item the box text stays as it is.
    if (QListWidgetItem* current = list_->currentItem()) box_->setText(current->text());
}

void search_box_controls::pick_with_mouse() {
    take_suggestion();
    list_->hide();
    query_button_->setFocus();
}

// Clearing before hiding means a later Up or Down finds an empty list and leaves it hidden.
void search_box_controls::close_list() {
    list_->clear();
    list_->hide();
}
