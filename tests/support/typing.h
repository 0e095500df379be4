#pragma once
// Real key input for window tests, Chinese characters included.

#include <QString>
#include <QWidget>

// Gives control the focus and types text into it key by key.
void type_text(QWidget* control, const QString& text);
