#include "support/typing.h"

#include <QTest>

void type_text(QWidget* control, const QString& text) {
    control->setFocus();
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(control, character.toLatin1());
        } else {
            // Characters without a key of their own arrive as text, as from an input method.
            QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }
}
