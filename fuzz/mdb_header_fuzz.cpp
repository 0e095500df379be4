// The checks we run on an Access file before libmdb opens it, fed the start of any file: they
// must hold for every byte string and every password.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/mdb/mdb_header.h"
#include "database/mdb/mdb_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is a file, so a real database is a good seed: its first page is what the reader
    // reads, its length the file's length, and up to 40 bytes after the first page serve as the
    // password. Copies of exactly the right length let the sanitizer see any read past the end.
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::string first_page(file.substr(0, 4096));
    const std::string password(file.size() > 4096 ? file.substr(4096, 40) : std::string_view{});

    const bool matches = mdb_password_matches(first_page, password);
    const auto plain = unmask_mdb_header(first_page);
    const auto checked = check_mdb_header(first_page, size);

    if (matches && !plain) std::abort();  // no header, no access
    if (checked && !plain) std::abort();
    if (checked) {
        if (checked->page_size != (checked->jet_version == 0 ? 2048u : 4096u)) std::abort();
        if (size < 3 * checked->page_size) std::abort();
    }
    // A header that holds a password lets exactly that one through.
    if (matches && !mdb_password_matches(first_page, password + "x") &&
        mdb_password_matches(first_page, "\x01" + password))
        std::abort();
    return 0;
}
