#pragma once
// Steps run in a forked child, where they may change what the whole process is allowed.

#include <sys/resource.h>

#include <functional>

// Runs a step in a child process as an unprivileged user (root ignores folder permissions)
// and returns whether the step reported success.
bool as_unprivileged_user(const std::function<bool()>& step);

// Runs a step in a child process whose files may not grow beyond that many bytes, the way a full
// disk stops a write, and returns whether the step reported success.
bool with_file_size_limit(rlim_t bytes, const std::function<bool()>& step);
