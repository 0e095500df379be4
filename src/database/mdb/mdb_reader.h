#pragma once
// Access databases (.mdb, Jet3 and Jet4) through libmdb.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/field_value.h"

enum class mdb_status { ok, cannot_open, wrong_password, no_such_table, too_large };

// The user tables in catalogue order. A database without a password ignores the one given.
mdb_status list_mdb_tables(const std::filesystem::path& path, const std::string& password,
                           std::vector<std::string>& table_names);

// One user table, every value raw (numbers, OLE dates, texts, null); binary columns give "".
// bytes_left: what its values and texts may take (null: the whole limit of one database),
// lowered by what they took; too_large, with the table empty, when they would take more.
mdb_status read_mdb_table(const std::filesystem::path& path, const std::string& password,
                          const std::string& table_name, table_data& table,
                          std::uint64_t* bytes_left = nullptr);

// The database password check against the file's header (Jet3 and Jet4 masks): true when the
// header holds no password or holds this one.
bool mdb_password_matches(std::string_view header_bytes, const std::string& password);
