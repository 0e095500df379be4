/*
 * Implements the operator prompts with Qt's standard dialogs, each opened modally over whatever
 * window is active at the call, or with no parent when none is. message maps the requested buttons
 * and icon onto a QMessageBox and the clicked button back onto prompt_answer; input, choose_font
 * and choose_colour return nullopt when the operator cancels.
 */
#include "widgets/window_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "widgets/stamp_font_dialog.h"
#include "widgets/windows_colour.h"

namespace {

QMessageBox::Icon box_icon(prompt_icon icon) {
    switch (icon) {
        case prompt_icon::none:
            return QMessageBox::NoIcon;
        case prompt_icon::information:
            return QMessageBox::Information;
        case prompt_icon::warning:
            return QMessageBox::Warning;
        case prompt_icon::error:
            return QMessageBox::Critical;
        case prompt_icon::question:
            return QMessageBox::Question;
    }
    // A value outside the listed enumerators shows no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

prompt_answer window_prompts::message(const std::string& title, const std::string& text,
                                      prompt_buttons buttons, prompt_icon icon) {
    // Any prompt_buttons value other than ok and yes_no gets OK and Cancel.
    const QMessageBox::StandardButtons shown = buttons == prompt_buttons::ok ? QMessageBox::Ok
                                               : buttons == prompt_buttons::yes_no
                                                   ? QMessageBox::Yes | QMessageBox::No
                                                   : QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(box_icon(icon), QString::fromStdString(title), QString::fromStdString(text),
                    shown, QApplication::activeWindow());
    switch (box.exec()) {
        case QMessageBox::Yes:
            return prompt_answer::yes;
        case QMessageBox::No:
            return prompt_answer::no;
        case QMessageBox::Ok:
            return prompt_answer::ok;
        // Cancel and every result not listed above map to cancel.
        default:
            return prompt_answer::cancel;
    }
}

std::optional<std::string> window_prompts::input(const std::string& title,
                                                 const std::string& prompt,
                                                 const std::string& initial_text, bool masked) {
    bool confirmed = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(prompt),
        masked ? QLineEdit::Password : QLineEdit::Normal, QString::fromStdString(initial_text),
        &confirmed);
    // Cancelling gives nullopt even after typing; an accepted empty box gives an empty string.
    if (!confirmed) return std::nullopt;
    return text.toStdString();
}

std::optional<font_choice> window_prompts::choose_font(const font_choice& preset) {
    return run_stamp_font_dialog(preset, QApplication::activeWindow());
}

std::optional<int32_t> window_prompts::choose_colour(int32_t preset) {
    const QColor colour = QColorDialog::getColor(colour_of(preset), QApplication::activeWindow());
    // QColorDialog returns an invalid colour when cancelled.
    if (!colour.isValid()) return std::nullopt;
    return windows_colour(colour);
}
