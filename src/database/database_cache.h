#pragma once
// Opened database files, kept while each file stays as it was (path, size, modification time):
// the windows re-open their connection at every query and every focus change.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/table_store.h"

struct database_file_identity {
    std::filesystem::path path;  // absolute
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const database_file_identity&) const = default;
};

struct cached_database {
    database_file_identity identity;
    bool access = false;
    std::string header;  // Access: the file's first page, for the password check
    // Workbook: the first row of each worksheet as the reader gave it, in workbook order.
    std::vector<std::vector<std::string>> sheet_field_names;
    table_store tables;  // listed names: Access user tables, or worksheet names + "$"

    template <typename loader_type>
    cached_database(std::vector<std::string> listed_names, loader_type loader)
        : tables(std::move(listed_names), std::move(loader)) {}
};

// The file as it is now; false when it cannot be examined (missing, no access).
bool identify_database_file(const std::filesystem::path& path, database_file_identity& identity);

// The database of that file, from the cache while the file is unchanged, else read anew; nullptr
// when it cannot be opened (missing, unreadable, not of its kind, wrong password). A failure is
// not kept: the next open tries the file again.
std::shared_ptr<cached_database> open_cached_database(const std::filesystem::path& path,
                                                      bool access, const std::string& password);
