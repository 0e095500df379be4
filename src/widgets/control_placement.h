#pragma once
// Controls sit where their window's form puts them: a name to find them by, and a rectangle in
// the client coordinates of their parent.

#include <QString>

template <typename Control>
Control* place(Control* control, const char* name, int x, int y, int width, int height) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, y, width, height);
    return control;
}
