// capture_v --set-login on a pseudo-terminal, as the operator meets it: whichever way the hidden
// password prompt ends, the terminal echoes again.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <QElapsedTimer>
#include <filesystem>
#include <string>

#include "support/temporary_folder.h"

namespace {

// One run of the program (a copy in a fresh program folder) on its own terminal.
class set_login_run {
  public:
    // The constructor copies the built program into the fresh folder, opens a pseudo-terminal pair
    // and forks. The child drops the master end, makes the slave its controlling terminal and
    // standard streams with login_tty, and runs the copy with --set-login; if either step fails it
    // exits with 127. If openpty fails, the constructor returns with child_ still -1, and
    // reach_the_password_prompt fails on that.
    set_login_run() {
        const std::filesystem::path program = folder_ / "capture_v";
        std::filesystem::copy_file(std::string(TAVROSIN_PROGRAM_DIR) + "/capture_v", program);
        const std::string path = program.string();
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(master_);
            if (login_tty(slave_) == 0) execl(path.c_str(), "capture_v", "--set-login", nullptr);
            _exit(127);
        }
    }
    // Kills and reaps the child only while child_ is positive, so a run already reaped by
    // wait_status is not waited on twice; both terminal ends are closed either way.
    ~set_login_run() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }
    set_login_run(const set_login_run&) = delete;
    set_login_run& operator=(const set_login_run&) = delete;

    // Reads what the program writes until text has come, for at most 10 s.
    bool wait_for_output(const std::string& text) {
        QElapsedTimer waited;
        waited.start();
        // Text read by earlier calls stays in output, so a prompt that came in the same read as
        // earlier text still counts.
        while (output.find(text) == std::string::npos) {
            if (waited.elapsed() > 10000) return false;
            pollfd ready{master_, POLLIN, 0};
            // A 100 ms poll keeps the 10 s limit checked between reads; a timeout just goes round
            // again, while a read of zero bytes or an error ends the wait as a failure.
            if (poll(&ready, 1, 100) <= 0) continue;
            char bytes[256];
            const ssize_t got = read(master_, bytes, sizeof bytes);
            if (got <= 0) return false;
            output.append(bytes, static_cast<size_t>(got));
        }
        return true;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // Reads the mode through the slave end, which the parent keeps open, so the settings the
    // program left are still visible after it has exited.
    bool echoes() const {
        termios mode{};
        tcgetattr(slave_, &mode);
        return (mode.c_lflag & ECHO) != 0;
    }
    // Keeps the account name and waits at the hidden prompt until the program has turned echo
    // off.
    void reach_the_password_prompt() {
        ASSERT_GT(child_, 0);
        // "]: " ends the account-name prompt; the empty line typed next keeps the name that is
        // shown.
        ASSERT_TRUE(wait_for_output("]: ")) << output;
        type("\n");
        ASSERT_TRUE(wait_for_output("新密码: ")) << output;
        QElapsedTimer waited;
        waited.start();
        while (echoes() && waited.elapsed() < 10000) usleep(10000);
        ASSERT_FALSE(echoes());
    }
    void signal(int signal_number) const { kill(child_, signal_number); }
    // Sets child_ to -1 after reaping, so the destructor neither kills nor waits for the finished
    // process.
    int wait_status() {
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        return status;
    }

    std::string output;

  private:
    temporary_folder folder_;
    int master_ = -1, slave_ = -1;
    pid_t child_ = -1;
};

TEST(set_login_on_a_terminal, a_signal_at_the_password_prompt_leaves_echo_on) {
    // Each signal gets its own run. SIGINT is raised by typing Ctrl-C into the terminal, and the
    // other two are sent with kill. The process must die by that very signal, and echo must be on
    // again afterwards.
    for (const int signal_number : {SIGINT, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        set_login_run run;
        ASSERT_NO_FATAL_FAILURE(run.reach_the_password_prompt());
        run.type("half a passw");
        if (signal_number == SIGINT)
            run.type("\x03");  // Ctrl-C: the terminal sends the signal
        else
            run.signal(signal_number);
        const int status = run.wait_status();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_TRUE(run.echoes());
    }
}

TEST(set_login_on_a_terminal, different_passwords_end_with_echo_on) {
    set_login_run run;
    ASSERT_NO_FATAL_FAILURE(run.reach_the_password_prompt());
    run.type("one\n");
    ASSERT_TRUE(run.wait_for_output("再输一次新密码: ")) << run.output;
    run.type("two\n");
    ASSERT_TRUE(run.wait_for_output("两次输入的密码不一致")) << run.output;
    const int status = run.wait_status();
    // Two different passwords make the program end normally with exit status 1, not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(run.echoes());
    EXPECT_EQ(run.output.find("one"), std::string::npos) << run.output;  // never echoed
}

}  // namespace
