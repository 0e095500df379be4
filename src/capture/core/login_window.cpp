#include "capture/core/login_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "capture/core/configuration.h"
#include "capture/core/login_account.h"
#include "capture/core/search_window.h"
#include "platform/nested_event_loop.h"
#include "platform/operator_prompts.h"
#include "widgets/control_placement.h"
#include "widgets/deferred_close.h"

std::string_view embedded_login_picture();

login_window::login_window(capture_state& state, const edition& edition,
                           capture_window_opener open_capture)
    : state_(state), edition_(edition), open_capture_(std::move(open_capture)) {
    setAttribute(Qt::WA_DeleteOnClose);
    defer_close_during_nested_loops(*this);
    setWindowTitle(QStringLiteral("请输入帐号及密码!"));
    setGeometry(50, 50, 319, 218);
    setFixedSize(319, 218);

    标签1 = place(new QLabel(QStringLiteral("帐号"), this), "标签1", 69, 46, 24, 24);
    编辑框1 = place(new QLineEdit(QStringLiteral("vepsa"), this), "编辑框1", 102, 45, 112, 24);
    标签2 = place(new QLabel(QStringLiteral("密码"), this), "标签2", 68, 86, 24, 24);
    编辑框2 = place(new QLineEdit(this), "编辑框2", 102, 85, 112, 24);
    编辑框2->setEchoMode(QLineEdit::Password);
    按钮1 = place(new QPushButton(QStringLiteral("登陆"), this), "按钮1", 90, 127, 47, 24);
    按钮2 = place(new QPushButton(QStringLiteral("取消"), this), "按钮2", 167, 127, 47, 24);
    图片框1 = place(new QLabel(this), "图片框1", 235, 34, 64, 97);
    const std::string_view picture = embedded_login_picture();
    QPixmap pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                        static_cast<uint>(picture.size()));
    图片框1->setPixmap(pixmap);
    图片框1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Where the focus starts, already before the first activation: keys typed during a slow start
    // reach that activation's pending events, before Qt has put the focus in the window.
    编辑框1->setFocus();
    for (QWidget* control : {static_cast<QWidget*>(编辑框1), static_cast<QWidget*>(编辑框2),
                             static_cast<QWidget*>(按钮1)})
        control->installEventFilter(this);
    connect(按钮1, &QPushButton::clicked, this, &login_window::login_button_clicked);
    connect(按钮2, &QPushButton::clicked, this, &login_window::login_cancel_button_clicked);
}

void login_window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_once_) {
        activated_once_ = true;
        login_window_first_activated();
    }
}

bool login_window::eventFilter(QObject* watched, QEvent* event) {
    // The repeats of a key held down in another control are not typed here: Enter held in the
    // account box moves the focus on, and does not log in from the password box too.
    const bool own_key = operator_keys_.pressed_here(watched, event);
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                         ? 13
                         : (key->text().isEmpty() ? 0 : key->text().at(0).unicode());
    if (code == 0) return false;
    if (own_key) {
        if (watched == 编辑框1) account_box_char_typed(code);
        if (watched == 编辑框2) password_box_char_typed(code);
        if (watched == 按钮1) login_button_char_typed(code);
    }
    return code == 13;  // Enter has no ordinary effect in these controls; any other key goes on
}

void login_window::login_window_first_activated() {
    write_default_configuration();
    run_pending_events();
}

void login_window::account_box_char_typed(int code) {
    if (code == 13) 编辑框2->setFocus();
}

void login_window::password_box_char_typed(int code) {
    if (code == 13) login_button_clicked();
}

void login_window::login_button_char_typed(int code) {
    if (code == 13) login_button_clicked();
}

void login_window::login_button_clicked() {
    const login_account account = read_login_account(configuration_file_path());
    if (!login_matches(account, 编辑框1->text().toStdString(), 编辑框2->text().toStdString())) {
        prompts().message("错误", "帐号或密码错误！", prompt_buttons::ok, prompt_icon::error);
        return;
    }
    auto* next = new search_window(state_, edition_, open_capture_);
    if (next->program_ended()) {
        delete next;
        close();  // the last window: the program ends
        return;
    }
    next->show();
    next->activateWindow();
    close();
}

void login_window::login_cancel_button_clicked() { close(); }
