// Draws the settings window's three illustration pictures into the folder given (resources/):
//   settings_picture_1.png  216 x 176  the live preview of a printed page with the dashed
//                                      selection frame round the printed portrait
//   settings_picture_2.png  144 x 168  the finished photo: the framed part, a number stamped in
//                                      red near its lower left corner
//   settings_picture_3.png  176 x 192  the capture program's search panel: search box, query
//                                      button and three "按…查" radio buttons, placed so that the
//                                      window's three field choosers lie over the field names
// Built by the make_settings_pictures target; run with QT_QPA_PLATFORM=offscreen.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor desk(70, 74, 80), paper(236, 233, 224), ink(96, 96, 100), photo_blue(92, 150, 210),
    shirt(40, 56, 90), skin(240, 206, 178), hair(44, 36, 32), frame_red(214, 40, 40);

QFont interface_font(int pixels, bool bold = false) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A head-and-shoulders portrait on an ID-photo blue ground, filling rect.
void draw_portrait(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, photo_blue);
    const double w = rect.width(), h = rect.height(), cx = rect.center().x();
    painter.setPen(Qt::NoPen);
    QPainterPath shoulders;
    shoulders.moveTo(cx - w * 0.48, rect.bottom() + 1);
    shoulders.cubicTo(cx - w * 0.46, rect.top() + h * 0.70, cx - w * 0.2, rect.top() + h * 0.66, cx,
                      rect.top() + h * 0.66);
    shoulders.cubicTo(cx + w * 0.2, rect.top() + h * 0.66, cx + w * 0.46, rect.top() + h * 0.70,
                      cx + w * 0.48, rect.bottom() + 1);
    shoulders.closeSubpath();
    painter.setBrush(shirt);
    painter.drawPath(shoulders);
    painter.setBrush(skin);
    painter.drawRect(QRectF(cx - w * 0.07, rect.top() + h * 0.52, w * 0.14, h * 0.16));
    painter.drawEllipse(QRectF(cx - w * 0.2, rect.top() + h * 0.18, w * 0.4, h * 0.42));
    painter.setBrush(hair);
    painter.drawChord(QRectF(cx - w * 0.21, rect.top() + h * 0.14, w * 0.42, h * 0.30), 0,
                      180 * 16);
    painter.setBrush(QColor(50, 40, 36));
    painter.drawEllipse(QPointF(cx - w * 0.08, rect.top() + h * 0.38), w * 0.025, w * 0.025);
    painter.drawEllipse(QPointF(cx + w * 0.08, rect.top() + h * 0.38), w * 0.025, w * 0.025);
    painter.setPen(QPen(QColor(170, 90, 80), std::max(1.0, w * 0.015)));
    painter.drawArc(QRectF(cx - w * 0.07, rect.top() + h * 0.44, w * 0.14, h * 0.06), 200 * 16,
                    140 * 16);
    painter.restore();
}

// The printed page as the camera sees it; returns where the portrait lies.
QRectF draw_page(QPainter& painter, const QSize& size) {
    painter.fillRect(QRect(QPoint(0, 0), size), desk);
    const QRectF page(14, 8, size.width() - 28, size.height() - 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paper);
    painter.drawRect(page);
    painter.setPen(ink);
    painter.setFont(interface_font(11, true));
    painter.drawText(QRectF(page.left(), page.top() + 6, page.width(), 14), Qt::AlignCenter,
                     QStringLiteral("学生登记表"));
    const QRectF portrait(page.center().x() - 33, page.top() + 34, 66, 84);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 160, 160));
    for (int line = 0; line < 7; ++line) {
        const double y = page.top() + 30 + line * 14;
        painter.drawRect(QRectF(page.left() + 8, y, 36 + (line % 3) * 4, 4));
        painter.drawRect(QRectF(portrait.right() + 10, y, 46 - (line % 2) * 10, 4));
    }
    for (int line = 0; line < 3; ++line)
        painter.drawRect(QRectF(page.left() + 8, portrait.bottom() + 8 + line * 10,
                                page.width() - 16 - line * 30, 4));
    draw_portrait(painter, portrait);
    return portrait;
}

QImage picture_1() {
    QImage image(216, 176, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF portrait = draw_page(painter, image.size());
    // A camera picture: a little vignette towards the corners.
    QRadialGradient shade(image.rect().center(), image.width() * 0.75);
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 90));
    painter.fillRect(image.rect(), shade);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen dashes(frame_red, 1, Qt::DashLine);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(portrait.adjusted(-6, -6, 6, 6).toRect());
    return image;
}

QImage picture_2() {
    QImage image(144, 168, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), paper);
    draw_portrait(painter, QRectF(0, 0, 144, 168));
    painter.setPen(QColor(230, 20, 20));
    painter.setFont(interface_font(15, true));
    painter.drawText(QPointF(10, 168 - 12), QStringLiteral("2024018"));
    return image;
}

QImage picture_3() {
    QImage image(176, 192, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(interface_font(12));
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(QRectF(2.5, 22.5, 171, 165));
    // The search box with a value, and the query button.
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 34.5, 106, 20));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(12, 34, 100, 20), Qt::AlignVCenter, QStringLiteral("张伟"));
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(QColor(225, 225, 225));
    painter.drawRoundedRect(QRectF(122.5, 32.5, 46, 24), 3, 3);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(122, 32, 46, 24), Qt::AlignCenter, QStringLiteral("查询"));
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRectF(8, 62, 160, 16), Qt::AlignVCenter,
                     QStringLiteral("可以按下面的项目查："));
    // Three radio buttons "按" + field + "查"; the field names lie where the choosers go.
    const char* fields[] = {"姓名", "学号", "班级"};
    const int centres[] = {99, 124, 150};
    for (int row = 0; row < 3; ++row) {
        const double y = centres[row];
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(12, y), 5.5, 5.5);
        if (row == 0) {
            painter.setBrush(QColor(40, 40, 40));
            painter.drawEllipse(QPointF(12, y), 2.5, 2.5);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(22, y - 8, 16, 16), Qt::AlignCenter, QStringLiteral("按"));
        painter.drawText(QRectF(44, y - 8, 90, 16), Qt::AlignVCenter,
                         QString::fromUtf8(fields[row]));
        painter.drawText(QRectF(144, y - 8, 16, 16), Qt::AlignCenter, QStringLiteral("查"));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    const bool saved = picture_1().save(folder + "settings_picture_1.png") &&
                       picture_2().save(folder + "settings_picture_2.png") &&
                       picture_3().save(folder + "settings_picture_3.png");
    if (!saved) std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return saved ? 0 : 1;
}
