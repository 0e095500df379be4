#pragma once
// A lock file held as another program holds it: through an open file description of its own, so
// that this program's own attempts wait for it.

#include <chrono>
#include <filesystem>
#include <thread>

class held_lock {
  public:
    explicit held_lock(const std::filesystem::path& path);
    ~held_lock();
    held_lock(const held_lock&) = delete;
    held_lock& operator=(const held_lock&) = delete;

    // Gives the lock back after that time, from a thread of its own, as a program does once its
    // slow change is done.
    void release_after(std::chrono::milliseconds time);

  private:
    int descriptor_ = -1;
    std::thread releaser_;
};
