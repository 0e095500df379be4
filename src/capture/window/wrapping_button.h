#pragma once
// A push button whose caption wraps onto further lines when the button is too narrow for it, as
// the form's narrow buttons ("其它设置" in 40 pixels) expect.

#include <QPushButton>

class wrapping_button final : public QPushButton {
    Q_OBJECT
  public:
    wrapping_button(const QString& caption, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
