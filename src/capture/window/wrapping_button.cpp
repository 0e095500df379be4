/*
 * Draws the button as usual when its caption fits on one line, and otherwise draws the bare button
 * and wraps the caption over it itself.
 */
#include "capture/window/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

wrapping_button::wrapping_button(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void wrapping_button::paintEvent(QPaintEvent* event) {
    // A caption counts as fitting only within the width less 4 pixels.
    if (fontMetrics().horizontalAdvance(text()) <= width() - 4) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // The rectangle is inset one pixel on each side, and TextWrapAnywhere breaks inside words, so
    // a caption without spaces still wraps.
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextWrapAnywhere,
                     caption);
}
