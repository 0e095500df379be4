#include "settings_main.h"

#include <QApplication>
#include <QWidget>

#include "interface_style.h"
#include "window_prompts.h"

int settings_main(int argc, char** argv) {
    QApplication application(argc, argv);
    apply_interface_style(application);
    window_prompts message_boxes;
    set_prompts(&message_boxes);

    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("tavrosin.ini设置程序"));
    window->show();
    const int code = application.exec();
    set_prompts(nullptr);
    return code;
}
