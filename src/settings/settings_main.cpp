#include "settings/settings_main.h"

#include <QApplication>

#include "platform/program_start.h"
#include "settings/settings_state.h"
#include "settings/settings_window.h"
#include "widgets/interface_style.h"
#include "widgets/window_prompts.h"

int settings_main(int argc, char** argv) {
    apply_program_wide_settings();
    QApplication application(argc, argv);
    apply_interface_style(application);
    window_prompts message_boxes;
    set_prompts(&message_boxes);

    // The program's state outlives its one window and is released when the program ends.
    settings_state state;
    auto* window = new settings_window(state);
    window->show();
    const int code = application.exec();  // ends when the window is gone
    set_prompts(nullptr);
    return code;
}
