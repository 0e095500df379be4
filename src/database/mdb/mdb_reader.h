#pragma once
// Access databases (.mdb, Jet3 and Jet4) through libmdb.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/field_value.h"
#include "database/table_cells.h"

enum class mdb_status { ok, cannot_open, wrong_password, no_such_table, too_large };

// An Access database opened once: its header checked, the password tried and its catalogue
// read. Its tables are read from the same open file.
class mdb_file {
  public:
    // nullptr, with the reason in status, when it cannot be opened.
    static std::unique_ptr<mdb_file> open(const std::filesystem::path& path,
                                          const std::string& password, mdb_status& status);
    ~mdb_file();
    mdb_file(const mdb_file&) = delete;
    mdb_file& operator=(const mdb_file&) = delete;

    // The user tables in catalogue order.
    const std::vector<std::string>& table_names() const;
    // The file's first page as it was opened, for checking the password of a later opener.
    const std::string& first_page() const;
    // As read_mdb_table does, into cells.
    mdb_status read_table(const std::string& table_name, cell_table& table,
                          std::uint64_t* bytes_left = nullptr);

  private:
    struct state;
    explicit mdb_file(std::unique_ptr<state> opened);
    std::unique_ptr<state> state_;
};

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
