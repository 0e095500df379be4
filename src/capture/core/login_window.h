/*
 * Declares the first window. It keeps the shared capture_state, the edition and the capture-window
 * opener only to pass them to the search window it creates after a successful login. Its controls
 * are public fields. Keys reach the *_char_typed slots through eventFilter, and activated_once_
 * makes the first-activation work run once.
 */
#pragma once
// The first window of the capture program: account name and password.

#include <QWidget>

#include "capture/core/capture_state.h"
#include "capture/core/capture_window_opener.h"
#include "capture/core/edition.h"
#include "widgets/key_press_tracker.h"

class QLabel;
class QLineEdit;
class QPushButton;

class login_window : public QWidget {
    Q_OBJECT
  public:
    login_window(capture_state& state, const edition& edition, capture_window_opener open_capture);

    QLabel* 标签1;
    QLineEdit* 编辑框1;
    QLabel* 标签2;
    QLineEdit* 编辑框2;
    QPushButton* 按钮1;
    QPushButton* 按钮2;
    QLabel* 图片框1;

  public slots:
    void login_window_first_activated();
    void login_button_clicked();
    void account_box_char_typed(int code);
    void password_box_char_typed(int code);
    void login_button_char_typed(int code);
    void login_cancel_button_clicked();

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    capture_state& state_;
    const edition& edition_;
    capture_window_opener open_capture_;
    bool activated_once_ = false;
    key_press_tracker operator_keys_;
};
