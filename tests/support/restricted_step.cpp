#include "support/restricted_step.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr uid_t nobody = 65534;

// Without a change setfs*id tells the present identity.
constexpr auto unchanged = static_cast<uid_t>(-1);

}  // namespace

bool as_unprivileged_user(const std::function<bool()>& step) {
    if (geteuid() != 0) return step();  // folder permissions hold already
    // Linux keeps the file-system identity per thread, so the program's other threads keep theirs.
    const auto group = static_cast<gid_t>(setfsgid(nobody));
    const auto user = static_cast<uid_t>(setfsuid(nobody));
    const bool taken = static_cast<uid_t>(setfsuid(unchanged)) == nobody &&
                       static_cast<gid_t>(setfsgid(unchanged)) == nobody;
    EXPECT_TRUE(taken) << "the step could not take an unprivileged user's file access";
    const bool succeeded = taken && step();
    setfsuid(user);
    setfsgid(group);
    return succeeded;
}

bool with_file_size_limit(rlim_t bytes, const std::function<bool()>& step) {
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;  // a write past the limit then fails with EFBIG
    sigaction(SIGXFSZ, &ignore, &previous);
    const rlimit limit{std::min(bytes, before.rlim_cur), before.rlim_max};
    const bool limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    EXPECT_TRUE(limited) << "the step could not limit the size of files";
    const bool succeeded = limited && step();
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);
    return succeeded;
}
