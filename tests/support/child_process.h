#pragma once
// Steps run in a forked child, where they may change what the whole process is allowed.

#include <functional>

// Runs a step in a child process as an unprivileged user (root ignores folder permissions)
// and returns whether the step reported success.
bool as_unprivileged_user(const std::function<bool()>& step);
