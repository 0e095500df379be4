/*
 * Finds the running program's folder from the /proc link to its executable, unless a test has set
 * a folder in its place.
 */
#include "platform/program_folder.h"

#include <system_error>

namespace {
std::filesystem::path overridden;
}

std::filesystem::path program_folder() {
    if (!overridden.empty()) return overridden;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current folder is used instead.
    return error ? std::filesystem::current_path() : program.parent_path();
}

void set_program_folder(const std::filesystem::path& folder) { overridden = folder; }

std::filesystem::path program_file(const std::string& name) {
    return program_folder() / std::filesystem::u8path(name);
}
