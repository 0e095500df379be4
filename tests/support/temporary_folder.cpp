/*
 * Makes a uniquely named folder under the system temporary directory with mkdtemp, which replaces
 * the six X's in place. On destruction it gives the owner full rights on everything beneath the
 * folder, then removes it all. The error_code overloads keep the destructor from throwing. The two
 * free functions read and write whole files as raw bytes.
 */
#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <system_error>

temporary_folder::temporary_folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrosin-test-XXXXXX").string();
    // On failure the test is marked failed but goes on.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
}

temporary_folder::~temporary_folder() {
    std::error_code ignored;
    // A test may have made parts read-only; give the owner back its rights before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
