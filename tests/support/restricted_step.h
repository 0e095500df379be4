#pragma once
// A step run where file writes fail as they fail for an operator: without permission, or on a
// full disk. The step runs in this process: a child forked from a program whose threads run
// (GStreamer's, the sanitizer's) can wait forever for a lock that one of them held.

#include <sys/resource.h>

#include <functional>

// Runs a step whose file accesses on this thread are checked as an unprivileged user's (root
// ignores folder permissions), and returns whether the step reported success.
bool as_unprivileged_user(const std::function<bool()>& step);

// Runs a step while the process's files may not grow beyond that many bytes, the way a full disk
// stops a write, and returns whether the step reported success.
bool with_file_size_limit(rlim_t bytes, const std::function<bool()>& step);
