#include "widgets/operator_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace {

// True when popup was opened by control: its context menu, or a submenu of it.
bool opened_by(const QWidget* popup, const QWidget* control) {
    for (const QWidget* owner = popup; owner; owner = owner->parentWidget())
        if (owner == control) return true;
    return false;
}

}  // namespace

bool operator_focus::moved(const QWidget* control, const QFocusEvent& event) {
    // Qt gives both halves the pop-up reason and ignores window activation changes while a
    // pop-up is open, so the reason and the pop-up's owner tell them apart.
    if (event.type() == QEvent::FocusOut) {
        const bool to_own_popup = event.reason() == Qt::PopupFocusReason &&
                                  opened_by(QApplication::activePopupWidget(), control);
        in_own_popup_ = to_own_popup ? control : nullptr;
        return !to_own_popup;
    }
    const bool back_from_own_popup =
        in_own_popup_ == control && event.reason() == Qt::PopupFocusReason;
    in_own_popup_ = nullptr;
    return !back_from_own_popup;
}
