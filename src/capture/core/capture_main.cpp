#include "capture/core/capture_main.h"

#include <QApplication>
#include <cstring>

#include "capture/core/capture_state.h"
#include "capture/core/login_window.h"
#include "capture/core/terminal_login_setup.h"
#include "platform/program_start.h"
#include "widgets/interface_style.h"
#include "widgets/window_prompts.h"
#include "widgets/windows.h"

int capture_main(int argc, char** argv, const edition& edition,
                 capture_window_opener open_capture) {
    apply_program_wide_settings();
    if (argc == 2 && std::strcmp(argv[1], "--set-login") == 0) return set_login_from_terminal();

    capture_state state;  // outlives every window; its destructor is the exit clean-up
    QApplication application(argc, argv);
    apply_interface_style(application);
    window_prompts message_boxes;
    set_prompts(&message_boxes);

    auto* first = new login_window(state, edition, std::move(open_capture));
    first->show();
    first->activateWindow();
    const int code = application.exec();
    close_all_windows();  // those the loop left (no database) go before the state they use
    set_prompts(nullptr);
    return code;
}
