// The programs as the operator starts them: each ignores SIGXFSZ from its start, so that a write
// beyond the file-size limit fails and is reported instead of ending the program in the middle.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// A copy of a program in a program folder of its own, started with SIGXFSZ at its default,
// files limited to that many bytes, standard input from `input` and its output into `output`.
class program_run {
  public:
    program_run(const std::string& name, const std::vector<std::string>& arguments, int input,
                int output, rlim_t file_size_limit = RLIM_INFINITY) {
        const fs::path program = folder / name;
        fs::copy_file(fs::u8path(std::string(TAVROSIN_PROGRAM_DIR) + "/" + name), program);
        std::vector<char*> argv{const_cast<char*>(name.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        child_ = fork();
        if (child_ == 0) {
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{file_size_limit, file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) == 0 && dup2(input, STDIN_FILENO) >= 0 &&
                dup2(output, STDOUT_FILENO) >= 0 && dup2(output, STDERR_FILENO) >= 0)
                execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~program_run() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    program_run(const program_run&) = delete;
    program_run& operator=(const program_run&) = delete;

    // Whether the program ignores the signal within 20 s of its start, while it runs.
    bool comes_to_ignore(int signal_number) const {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && waitpid(child_, nullptr, WNOHANG) == 0) {
            std::ifstream status("/proc/" + std::to_string(child_) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigIgn:") &&
                    (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1) & 1))
                    return true;
            usleep(20000);
        }
        return false;
    }
    int wait_status() {
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        return status;
    }

    temporary_folder folder;

  private:
    pid_t child_ = -1;
};

// A pipe whose ends close with it.
struct pipe_ends {
    pipe_ends() { EXPECT_EQ(pipe(ends), 0); }
    ~pipe_ends() {
        close(ends[0]);
        close(ends[1]);
    }
    int ends[2] = {-1, -1};
};

TEST(program_start, every_program_ignores_the_file_size_signal) {
    for (const std::string name : {"capture_v", "capture_a", "设置"}) {
        SCOPED_TRACE(name);
        pipe_ends nothing;  // no input, and output that nobody reads
        program_run run(name, {}, nothing.ends[0], nothing.ends[1]);
        EXPECT_TRUE(run.comes_to_ignore(SIGXFSZ));
    }
}

TEST(program_start, a_write_beyond_the_file_size_limit_is_told_and_leaves_nothing) {
    // The account set on the terminal cannot be written into the configuration file.
    pipe_ends input, output;
    const std::string answers = "\nsecret\nsecret\n";
    ASSERT_EQ(write(input.ends[1], answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
    close(input.ends[1]);
    input.ends[1] = -1;
    program_run run("capture_v", {"--set-login"}, input.ends[0], output.ends[1], 0);
    const int status = run.wait_status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    close(output.ends[1]);
    output.ends[1] = -1;
    std::string said;
    char bytes[4096];
    for (ssize_t got; (got = read(output.ends[0], bytes, sizeof bytes)) > 0;)
        said.append(bytes, static_cast<size_t>(got));
    EXPECT_NE(said.find("无法写入"), std::string::npos) << said;
    // Nothing but the program: no configuration file, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(run.folder.path()), {}), 1);
}

}  // namespace
