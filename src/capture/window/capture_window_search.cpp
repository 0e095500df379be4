// The window's own search box: the search window's rules for suggestions and the record filter,
// the query refilling the record list here; the store hot key rests while the box has the focus.
// Also where the window's tool controls (font, hot key, search, sort, export) are wired.

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "capture/core/record_search.h"
#include "capture/core/search_box.h"
#include "capture/window/capture_window.h"

// The hot key box re-registers the store key on each edit, and the dialog's close unregisters it.
// The search box controls are built with six handlers. An event filter on 查询按钮 lets
// tool_control_event catch Enter there.
void capture_window::connect_tool_handlers() {
    connect(按钮_字体设置, &QPushButton::clicked, this,
            &capture_window::capture_photo_font_button_clicked);

    connect(编辑框_热键, &QLineEdit::textChanged, this, &capture_window::hotkey_box_text_changed);
    编辑框_热键->installEventFilter(this);
    connect(this, &QDialog::finished, this, &capture_window::capture_window_closing);

    // tool_control_event ignores every event until search_box_ exists, so everything it routes
    // must be built before this line.
    search_box_ = std::make_unique<search_box_controls>(
        查询编辑框, 列表框1, 查询按钮, this,
        search_box_controls::handlers{[this] { capture_search_box_got_focus(); },
                                      [this] { capture_search_box_lost_focus(); },
                                      [this](int key) { capture_search_box_key_up(key); },
                                      [this](int key) { capture_suggestion_list_key_up(key); },
                                      [this] { capture_suggestion_list_mouse_up(); },
                                      [this] { capture_suggestion_list_lost_focus(); }});
    connect(查询编辑框, &QLineEdit::textChanged, this,
            &capture_window::capture_search_box_text_changed);
    connect(查询按钮, &QPushButton::clicked, this, &capture_window::capture_query_button_clicked);
    查询按钮->installEventFilter(this);
    列表框1->raise();  // it opens over the query button and the radio buttons

    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            &capture_window::record_list_header_clicked);
    connect(按钮_导出列表, &QPushButton::clicked, this, &capture_window::export_button_clicked);
}

// Returns true, swallowing the event, only for an Enter press on 查询按钮. Every other event,
// including those the search box routes, goes on to its target as usual.
bool capture_window::tool_control_event(QObject* watched, QEvent* event) {
    if (!search_box_) return false;  // events while the window is being built
    if (search_box_->route(watched, event)) return false;
    const QEvent::Type type = event->type();
    if (watched == 编辑框_热键) {
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            hotkey_box_mouse_up();
        return false;
    }
    if (watched == 查询按钮) {
        const bool own_key = search_box_->pressed_here(watched, event);
        if (type != QEvent::KeyPress) return false;
        const int key = handler_key_code(static_cast<QKeyEvent*>(event));
        // 13 is the Enter code that handler_key_code gives, the same code the key-up handlers
        // test.
        if (key != 13) return false;
        // The query runs only when pressed_here says the press began on this button. An Enter held
        // down elsewhere, whose repeats arrive here, is swallowed without running it.
        if (own_key) capture_query_button_key_down(key);
        return true;  // the repeats of an Enter held down elsewhere included
    }
    return false;
}

// The store key is unregistered while the box has the focus, so typing that key into the search
// box types it and does not store. Suggestions use their own database connection, opened here,
// with a query on the field the radio buttons pick.
void capture_window::capture_search_box_got_focus() {
    hotkeys_->unregister_hotkey(this, state_.store_hotkey_id);
    open_database(suggestions_, state_.database_kind, state_.database_path,
                  state_.database_password);
    state_.capture_suggest_recordset = open_suggestion_query(
        suggestions_, checked_search_field(单选框5, 单选框6, state_), state_.current_table);
    查询编辑框->setCursorPosition(查询编辑框->text().length());
}

void capture_window::capture_search_box_text_changed() {
    update_suggestions(查询编辑框->text().toStdString(), search_box_->suggestions(),
                       state_.capture_suggest_recordset, 声母查询选择框->isChecked(),
                       state_.last_capture_suggest_text);
}

// Undoes what got_focus did. The store key comes back only if the hot key box holds one. The
// suggestion recordset is closed before the database it was read from.
void capture_window::capture_search_box_lost_focus() {
    if (!编辑框_热键->text().isEmpty()) register_store_hotkey();
    state_.capture_suggest_recordset.close_record_set();
    suggestions_.close_database();
}

// Enter runs the query and hides the suggestion list. Any other key goes to move_into_list.
void capture_window::capture_search_box_key_up(int key) {
    if (key == 13) {
        capture_query_button_clicked();
        列表框1->hide();
    } else {
        search_box_->move_into_list(key);
    }
}

// Enter first takes the highlighted suggestion into the search box, so the query runs on it and
// not on the typed text.
void capture_window::capture_suggestion_list_key_up(int key) {
    if (key == 13) {
        search_box_->take_suggestion();
        capture_query_button_clicked();
    } else {
        search_box_->list_key_up(key);
    }
}

void capture_window::capture_suggestion_list_mouse_up() { search_box_->pick_with_mouse(); }

void capture_window::capture_suggestion_list_lost_focus() { search_box_->close_list(); }

void capture_window::capture_query_button_key_down(int key) {
    if (key == 13) capture_query_button_clicked();
}

// A blank or whitespace-only value does nothing, and the list keeps its rows. Otherwise the filter
// is built from the value, the searched field and the exact and numeric options, and it is
// appended to a select on the current table. 外部数据库1 is opened again on each query, and
// fill_record_list replaces every row.
void capture_window::capture_query_button_clicked() {
    const std::string value = 查询编辑框->text().toStdString();
    if (trimmed(value).empty()) return;
    state_.record_filter =
        build_record_filter(value, checked_search_field(单选框5, 单选框6, state_),
                            精确查找选择框->isChecked(), 数值处理选择框->isChecked());
    open_database(外部数据库1, state_.database_kind, state_.database_path,
                  state_.database_password);
    state_.list_recordset = 外部数据库1.query_records("select * from " + state_.current_table +
                                                      " " + state_.record_filter);
    fill_record_list();
}
