/*
 * Builds one static list on its first call: each entry names a kind of non-regular file and holds
 * a function that creates one at the path it is given.
 */
#include "support/non_files.h"

#include <sys/stat.h>

#include <stdexcept>
#include <string>

namespace {

void make_fifo(const std::filesystem::path& at) {
    // Throws when the FIFO cannot be made, for example when the path already exists.
    if (mkfifo(at.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + at.string());
}

}  // namespace

const std::vector<non_file>& non_files() {
    static const std::vector<non_file> all = {
        {"a folder",
         [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"a FIFO", make_fifo},
        {"a link to a FIFO",
         [](const std::filesystem::path& at) {
             // The FIFO gets the link's name plus ".fifo", so it sits in the same folder as the
             // link.
             make_fifo(at.string() + ".fifo");
             std::filesystem::create_symlink(at.string() + ".fifo", at);
         }},
        {"a link to a device",
         [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
    };
    return all;
}
