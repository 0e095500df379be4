/*
 * Paints the widget black with a red one-pixel border. When black is the transparent colour, it
 * masks the widget down to that border and works the mask out again after every resize.
 */
#include "capture/window/selection_frame_widget.h"

#include <QPainter>

selection_frame_widget::selection_frame_widget(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::CrossCursor);
}

void selection_frame_widget::set_transparent_colour(int colour) {
    transparent_colour_ = colour;
    apply_transparency();
}

void selection_frame_widget::apply_transparency() {
    if (transparent_colour_ != black) {
        clearMask();
        return;
    }
    // Only the outline is painted in a colour other than black.
    const QRect whole = rect();
    // A 10 by 6 frame keeps 60 − 8·4 = 28 edge pixels.
    setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(1, 1, -1, -1))));
}

void selection_frame_widget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(255, 0, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void selection_frame_widget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    apply_transparency();
}
