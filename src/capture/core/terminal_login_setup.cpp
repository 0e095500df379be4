#include "capture/core/terminal_login_setup.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "capture/core/configuration.h"
#include "capture/core/login_account.h"

namespace {

bool read_line(const char* question, std::string& answer, bool hidden) {
    std::cout << question << std::flush;
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, answer));
    if (hidden && terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cout << '\n';
    }
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return read;
}

}  // namespace

int set_login_from_terminal() {
    // The login section must not be the file's first content, or the default content would
    // never be written.
    write_default_configuration();
    const std::string file = configuration_file_path().string();
    std::string name, password, again;
    const std::string current = read_login_account(configuration_file_path()).name;
    if (!read_line(("帐号 [" + current + "]: ").c_str(), name, false)) return 1;
    if (name.empty()) name = current;
    if (!read_line("新密码: ", password, true) || !read_line("再输一次新密码: ", again, true))
        return 1;
    if (password != again) {
        std::cerr << "两次输入的密码不一致，帐号未改动。\n";
        return 1;
    }
    std::string error;
    if (!store_login_account(configuration_file_path(), name, password, &error)) {
        std::cerr << "无法写入 " << file << "：" << error << '\n';
        return 1;
    }
    std::cout << "帐号已保存到 " << file << '\n';
    return 0;
}
