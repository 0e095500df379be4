/*
 * Opens the file through a descriptor of its own and takes an exclusive lock on it; release_after
 * closes that descriptor later from a helper thread, and the destructor joins that thread before
 * it closes what is still open.
 */
#include "support/held_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

held_lock::held_lock(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a lock already held elsewhere fail at once, reported as a test failure.
    EXPECT_EQ(::flock(descriptor_, LOCK_EX | LOCK_NB), 0) << path << ": " << strerror(errno);
}

held_lock::~held_lock() {
    if (releaser_.joinable()) releaser_.join();
    if (descriptor_ >= 0) ::close(descriptor_);
}

void held_lock::release_after(std::chrono::milliseconds time) {
    releaser_ = std::thread([this, time] {
        std::this_thread::sleep_for(time);
        ::close(std::exchange(descriptor_, -1));
    });
}
