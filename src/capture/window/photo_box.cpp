/*
 * Draws the label's frame, then its pixmap in the box that shown_photo_rect gives, moved to the
 * contents rectangle's corner. A label with no pixmap shows only its frame.
 */
#include "capture/window/photo_box.h"

#include <QPainter>

#include "capture/photo/photo_composition.h"

photo_box::photo_box(QWidget* parent) : QLabel(parent) {}

void photo_box::paintEvent(QPaintEvent* event) {
    // QFrame's paint, not QLabel's, so the label never draws its own unscaled or stretched copy of
    // the pixmap.
    QFrame::paintEvent(event);
    const QPixmap picture = pixmap();
    if (picture.isNull()) return;
    const QRect box = contentsRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(shown_photo_rect(box.size(), picture.size()).translated(box.topLeft()),
                       picture);
}
