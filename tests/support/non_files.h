#pragma once
// What can stand where a program expects a file: none of it may be read, and none may block the
// reader (a FIFO without a writer would hold an ordinary open for ever, /dev/zero never ends).

#include <filesystem>
#include <vector>

struct non_file {
    const char* what;
    void (*make)(const std::filesystem::path& at);
};

const std::vector<non_file>& non_files();
