#include "capture/core/terminal_login_setup.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "capture/core/configuration.h"
#include "capture/core/login_account.h"

namespace {

// The terminal's mode from before echo went off, for the signal handler.
termios echoing_mode;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts echo back, then lets the signal end the program as it would have.
extern "C" void restore_echo_and_end(int signal_number) {
    tcsetattr(STDIN_FILENO, TCSANOW, &echoing_mode);
    const char line_end = '\n';
    [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, &line_end, 1);
    // The handler was reset on entry: the signal, held while it runs, ends the program after it.
    raise(signal_number);
}

// Echo off on the terminal for one answer, and back on by every way out: return, exception,
// Ctrl-C, a closed terminal, a kill.
class echo_off {
  public:
    echo_off() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &echoing_mode) != 0) return;
        struct sigaction restore {};
        restore.sa_handler = restore_echo_and_end;
        restore.sa_flags = SA_RESETHAND;
        sigemptyset(&restore.sa_mask);
        for (const int signal_number : ending_signals) sigaddset(&restore.sa_mask, signal_number);
        for (size_t i = 0; i < std::size(ending_signals); ++i) {
            sigaction(ending_signals[i], nullptr, &previous_[i]);
            // An ignored signal ends nothing, and stays ignored.
            if (previous_[i].sa_handler != SIG_IGN) sigaction(ending_signals[i], &restore, nullptr);
        }
        termios quiet = echoing_mode;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        if (!active_) restore_signals();
    }
    ~echo_off() {
        if (!active_) return;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &echoing_mode);
        restore_signals();
        std::cout << '\n';
    }
    echo_off(const echo_off&) = delete;
    echo_off& operator=(const echo_off&) = delete;

  private:
    void restore_signals() {
        for (size_t i = 0; i < std::size(ending_signals); ++i)
            sigaction(ending_signals[i], &previous_[i], nullptr);
    }

    bool active_ = false;
    struct sigaction previous_[std::size(ending_signals)]{};
};

bool read_line(const char* question, std::string& answer, bool hidden) {
    std::cout << question << std::flush;
    std::optional<echo_off> quiet;
    if (hidden) quiet.emplace();
    const bool read = static_cast<bool>(std::getline(std::cin, answer));
    quiet.reset();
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
        std::cerr << error << "帐号未改动。\n";
        return 1;
    }
    std::cout << "帐号已保存到 " << file << '\n';
    return 0;
}
