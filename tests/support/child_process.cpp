/*
 * Runs a step in a forked child whose identity or limits are changed first, so the change never
 * reaches the test process, and reads success from the child's exit status: 0 when the step
 * returned true, 1 when it returned false, 2 when the drop of privileges failed.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool succeeded(pid_t child) {
    int status = 0;
    // Blocks until that child exits; a child killed by a signal counts as failure.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool as_unprivileged_user(const std::function<bool()>& step) {
    const pid_t child = fork();
    if (child == 0) {
        // The group goes before the user, because once it is no longer root the process may not
        // change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(step() ? 0 : 1);
    }
    return succeeded(child);
}

bool with_file_size_limit(rlim_t bytes, const std::function<bool()>& step) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(step() ? 0 : 1);
    }
    return succeeded(child);
}
