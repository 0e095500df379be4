#pragma once
// A control's own pop-up (its context menu) takes the keyboard focus while it is open and gives
// it back when it closes. The operator has then neither left the control nor come back to it, so
// its focus handlers must not run: they would move the caret and drop the selection before the
// menu's Paste or Copy acts on it.

class QFocusEvent;
class QWidget;

class operator_focus {
  public:
    // Give it the focus events of the watched controls, in order. True when the operator entered
    // or left control, false when the focus only went to one of its own pop-ups or came back.
    bool moved(const QWidget* control, const QFocusEvent& event);

  private:
    const QWidget* in_own_popup_ = nullptr;  // only the control with the focus can open one
};
