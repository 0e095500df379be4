// The store hot key: the key typed into 编辑框_热键 stores the shown record's photo from anywhere
// in the system while the window is open, as the store button does.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "capture/window/capture_window.h"
#include "platform/operator_prompts.h"

namespace {

QString store_button_caption(const QString& key) {
    if (key.isEmpty()) return QStringLiteral("照片入库");
    if (key == QStringLiteral(" ")) return QStringLiteral("照片入库(空格)");
    return QStringLiteral("照片入库(") + key + QStringLiteral(")");
}

// Why the key does not store, for the store button's tooltip.
QString failure_text(hotkey_failure failure, const QString& key) {
    const QString named = QStringLiteral("“") +
                          (key == QStringLiteral(" ") ? QStringLiteral("空格") : key) +
                          QStringLiteral("”");
    switch (failure) {
        case hotkey_failure::none:
            break;
        case hotkey_failure::no_key_types_it:
            return QStringLiteral("键盘上没有单独一个键能打出") + named +
                   QStringLiteral("，它不能做入库热键。");
        case hotkey_failure::held_by_this_program:
            return named + QStringLiteral("键已是本程序的另一个热键，不能再做入库热键。");
        case hotkey_failure::held_by_another_program:
            return named + QStringLiteral("键已被其他程序占用，按它不会入库。请换一个热键，") +
                   QStringLiteral("或单击“照片入库”按钮。");
    }
    return {};
}

}  // namespace

hotkey_registration capture_window::register_window_hotkey(QObject* receiver, const QString& key,
                                                           void (capture_window::*on_press)(int)) {
    const hotkey_registration registered = hotkeys_->register_hotkey(
        this, receiver, key.at(0).unicode(), [this, on_press](int id) { (this->*on_press)(id); });
    if (registered.failure == hotkey_failure::held_by_another_program && !told_key_held_) {
        told_key_held_ = true;
        prompts().message("友情提醒！", failure_text(registered.failure, key).toStdString(),
                          prompt_buttons::ok, prompt_icon::warning);
    }
    return registered;
}

void capture_window::register_store_hotkey() {
    const QString key = 编辑框_热键->text();
    if (key.isEmpty()) return;
    const hotkey_registration registered =
        register_window_hotkey(标签70, key, &capture_window::store_hotkey_pressed);
    state_.store_hotkey_id = registered.id;
    照片入库按钮->setToolTip(failure_text(registered.failure, key));
}

void capture_window::hotkey_box_text_changed() {
    hotkeys_->unregister_hotkey(this, state_.store_hotkey_id);
    照片入库按钮->setToolTip({});
    照片入库按钮->setText(store_button_caption(编辑框_热键->text()));
    register_store_hotkey();
}

void capture_window::hotkey_box_mouse_up() { 编辑框_热键->selectAll(); }

bool capture_window::answering_a_question() const {
    // A store key pressed while one of our message boxes or dialogs is open would run a store
    // inside the handler that opened it.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != this;
}

void capture_window::store_hotkey_pressed(int id) {
    if (answering_a_question()) return;
    if (!编辑框_热键->text().isEmpty() && id == state_.store_hotkey_id)
        store_photo_button_clicked();
}

void capture_window::capture_window_closing() {
    hotkeys_->unregister_hotkey(this, state_.store_hotkey_id);
    if (edition_.plus_store_key) hotkeys_->unregister_hotkey(this, state_.plus_hotkey_id);
}
