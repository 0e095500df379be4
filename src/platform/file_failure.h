#pragma once
// Why a file could not be read or written, kept as data: the operator is told the cause in
// Chinese, naming the path once, and the system's own words go to the log.

#include <filesystem>
#include <string>

// The causes the operator is told apart; any other failure is told as `other`.
enum class file_cause {
    no_space,         // ENOSPC, EDQUOT
    no_permission,    // EACCES, EPERM
    read_only,        // EROFS
    name_too_long,    // ENAMETOOLONG
    folder_missing,   // ENOENT
    folder_in_place,  // EISDIR: a folder where the file should be
    file_in_place,    // ENOTDIR, EEXIST: a file where a folder should be
    in_use,           // ETXTBSY, EBUSY
    too_large,        // EFBIG, or beyond the size a reader allows
    not_a_file,       // a FIFO, device or socket where the file should be: no errno says so
    other,
};

struct file_failure {
    file_cause cause = file_cause::other;
    std::filesystem::path path;  // the file or folder the cause lies with
    std::string detail;          // the system's words (strerror) or ours, for the log
};

// The failure that errno error means at path.
file_failure file_failure_of(int error, std::filesystem::path path);

// What the operator is told: that path cannot be written, and why.
std::string file_failure_text(const file_failure& failure);
