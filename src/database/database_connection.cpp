/*
 * Opens Access databases and Excel workbooks through a small cache of read files, and hands each
 * query to the table store of its file. An ODBC connection text is parsed for its path, driver and
 * password. open_file then asks open_cached_database, which reuses a kept database while the
 * file's path, size and modification time match, and otherwise reads the file anew. Kept databases
 * form a list, most recently used first, of at most four, shared by pointer with the connections
 * that hold them. Before each query a connection examines its file again and re-opens it if it
 * changed.
 */
#include "database/database_connection.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "database/ascii_case.h"
#include "database/byte_limit.h"
#include "database/database_cache.h"
#include "database/mdb/mdb_reader.h"
#include "database/xls/xls_reader.h"

namespace {

// Raised by open_file on success, lowered by close_database and by a failed re-open in
// query_records.
int open_connection_count = 0;
// Raised before the read, so failed reads count too.
int file_reads = 0;

// Few files are in use at once: the configured database, and in the settings program the one
// being chosen.
constexpr std::size_t kept_database_limit = 4;

// Created at first call; open_cached_database moves each hit to the front and drops the last entry
// past kept_database_limit.
std::vector<std::shared_ptr<cached_database>>& kept_databases() {
    static std::vector<std::shared_ptr<cached_database>> kept;  // most recently used first
    return kept;
}

// Only spaces and tabs are stripped, so " DBQ " still names the key dbq.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct odbc_attributes {
    std::string dbq, driver, pwd;
};

// "key=value;" pairs; a value in braces may hold ";", and "}}" in it stands for "}". A bare word
// such as "ODBC" is skipped.
odbc_attributes parse_connection_text(std::string_view text) {
    odbc_attributes attributes;
    std::size_t at = 0;
    while (at < text.size()) {
        // Whichever of = or ; comes first ends the key; with neither left, the rest of the text is
        // ignored.
        const std::size_t key_end = text.find_first_of("=;", at);
        if (key_end == std::string_view::npos) break;
        const std::string key = ascii_lowered(trimmed(text.substr(at, key_end - at)));
        at = key_end + 1;
        if (text[key_end] == ';') continue;
        std::string value;
        if (at < text.size() && text[at] == '{') {
            // Copies up to the first single }; a }} pair steps over its first brace and keeps one,
            // so {a}}b;c} gives a}b;c.
            for (++at; at < text.size(); ++at) {
                if (text[at] == '}' && (at + 1 >= text.size() || text[at + 1] != '}')) break;
                if (text[at] == '}') ++at;
                value += text[at];
            }
            // Anything between the closing brace and the next ; is skipped.
            at = std::min(text.find(';', at), text.size());
        } else {
            const std::size_t end = std::min(text.find(';', at), text.size());
            value = text.substr(at, end - at);
            at = end;
        }
        // Keys are compared lower-cased; a repeated key keeps its last value, and other keys are
        // dropped.
        if (key == "dbq")
            attributes.dbq = std::move(value);
        else if (key == "driver")
            attributes.driver = std::move(value);
        else if (key == "pwd")
            attributes.pwd = std::move(value);
        ++at;
    }
    return attributes;
}

std::shared_ptr<cached_database> read_access_database(const database_file_identity& identity,
                                                      const std::string& password) {
    mdb_status status;
    std::shared_ptr<mdb_file> file = mdb_file::open(identity.path, password, status);
    if (!file) return nullptr;
    // The file stays open for its tables, read when queries first name them. A database without
    // a password ignores the one given, so the first opener's serves all. Its tables share one
    // byte limit, as a workbook's sheets do.
    auto loader = [file, bytes_left = database_byte_limit](const std::string& name,
                                                           cell_table& table) mutable {
        // bytes_left lives in the lambda, so every table of this file draws on one
        // database_byte_limit; any status other than ok fails the load.
        return file->read_table(name, table, &bytes_left) == mdb_status::ok;
    };
    auto database = std::make_shared<cached_database>(file->table_names(), std::move(loader));
    database->identity = identity;
    database->access = true;
    // Kept so that later opens from the cache can check their password without reading the file.
    database->header = file->first_page();
    return database;
}

std::shared_ptr<cached_database> read_workbook(const database_file_identity& identity) {
    std::optional<std::vector<cell_table>> workbook = read_xls_workbook_cells(identity.path);
    if (!workbook) return nullptr;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> field_names;
    for (const cell_table& sheet : *workbook) {
        // Each sheet is listed as its name with $ appended, e.g. Sheet1 as Sheet1$; the loader
        // matches that form.
        names.push_back(sheet.name + "$");
        field_names.push_back(sheet.field_names);
    }
    // Each sheet goes to the query engine when a query first names it.
    auto sheets = std::make_shared<std::vector<cell_table>>(std::move(*workbook));
    table_store::cells_loader loader = [sheets](const std::string& listed_name, cell_table& table) {
        for (cell_table& sheet : *sheets) {
            // A sheet already handed over has been reset to an empty cell_table, so its name is
            // empty and a second load of that name fails.
            if (sheet.name.empty() || sheet.name + "$" != listed_name) continue;
            table = std::exchange(sheet, cell_table{});
            return true;
        }
        return false;
    };
    auto database = std::make_shared<cached_database>(std::move(names), std::move(loader));
    database->identity = identity;
    database->sheet_field_names = std::move(field_names);
    return database;
}

}  // namespace

bool identify_database_file(const std::filesystem::path& path, database_file_identity& identity) {
    std::error_code error;
    // Absolute and lexically normal, so relative spellings and . or .. segments of one file give
    // one cache entry.
    identity.path = std::filesystem::absolute(path, error).lexically_normal();
    if (error || !std::filesystem::is_regular_file(identity.path, error)) return false;
    identity.size = std::filesystem::file_size(identity.path, error);
    if (error) return false;
    identity.modified = std::filesystem::last_write_time(identity.path, error);
    return !error;
}

std::shared_ptr<cached_database> open_cached_database(const std::filesystem::path& path,
                                                      bool access, const std::string& password) {
    database_file_identity identity;
    if (!identify_database_file(path, identity)) return nullptr;
    auto& kept = kept_databases();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // Entries are matched by path and kind, so one file opened as Access and as workbook is
        // kept twice.
        if ((*it)->identity.path != identity.path || (*it)->access != access) continue;
        // Same path with another size or time: the stale entry is dropped and the file is read
        // below.
        if (!((*it)->identity == identity)) {
            kept.erase(it);  // the file changed since
            break;
        }
        std::shared_ptr<cached_database> found = *it;
        kept.erase(it);
        kept.insert(kept.begin(), found);
        // A cached Access database checks each caller's password against the stored first page; a
        // refusal leaves the entry cached.
        if (access && !mdb_password_matches(found->header, password)) return nullptr;
        return found;
    }

    ++file_reads;
    std::shared_ptr<cached_database> fresh =
        access ? read_access_database(identity, password) : read_workbook(identity);
    if (!fresh) return nullptr;
    kept.insert(kept.begin(), fresh);
    // One entry is added per read, so popping one keeps at most four; the dropped database lives
    // on in any connection still holding it.
    if (kept.size() > kept_database_limit) kept.pop_back();
    return fresh;
}

std::string odbc_braced(std::string_view value) {
    std::string braced = "{";
    for (const char c : value) {
        // Doubles every }, e.g. a}b gives {a}}b}, the form parse_connection_text reads back.
        if (c == '}') braced += '}';
        braced += c;
    }
    return braced + '}';
}

// The kind is compared with "mdb" only; lowering ASCII letters alone keeps UTF-8 text intact.
std::string database_kind(const std::string& database_path) {
    // rfind searches the whole path, so C:/data.v2/roster, whose file name has no dot, gives
    // v2/roster.
    const std::size_t dot = database_path.rfind('.');
    return ascii_lowered(dot == std::string::npos
                             ? std::string_view(database_path)
                             : std::string_view(database_path).substr(dot + 1));
}

database_connection::~database_connection() { close_database(); }

bool database_connection::open_odbc_database(const std::string& connection_text) {
    const odbc_attributes attributes = parse_connection_text(connection_text);
    // The driver counts as Access when it contains *.mdb anywhere; otherwise the file is read as a
    // workbook and PWD is ignored.
    const bool access = ascii_lowered(attributes.driver).find("*.mdb") != std::string::npos;
    return open_file(attributes.dbq, access, access ? attributes.pwd : std::string());
}

bool database_connection::open_access_database(const std::string& path,
                                               const std::string& password) {
    return open_file(path, true, password);
}

bool database_connection::open_file(const std::string& path, bool access,
                                    const std::string& password) {
    // A database held before is released first, so a failed open leaves the connection closed.
    close_database();
    // Kept so that query_records can re-open the file with the same password and kind when it
    // changes.
    password_ = password;
    access_ = access;
    if (!path.empty())
        database_ = open_cached_database(std::filesystem::path(path), access, password);
    if (database_) ++open_connection_count;
    return database_ != nullptr;
}

void database_connection::close_database() {
    if (database_) --open_connection_count;
    database_.reset();
    password_.clear();
}

record_set database_connection::query_records(const std::string& sql) {
    if (!database_) return {};
    // A file changed under an open connection is read anew, so no query mixes two versions.
    database_file_identity now;
    // A file that vanished, or changed size or time, counts as changed; the re-open goes through
    // the cache, which reads it anew.
    if (!identify_database_file(database_->identity.path, now) || !(now == database_->identity)) {
        const std::filesystem::path path = database_->identity.path;
        database_ = open_cached_database(path, access_, password_);
        if (!database_) {
            // The connection is now closed, so its count is taken back as close_database would.
            --open_connection_count;
            return {};
        }
    }
    std::shared_ptr<query_cursor> cursor = database_->tables.run_query(sql);
    return cursor ? record_set(std::move(cursor)) : record_set();
}

std::vector<std::string> database_connection::listed_tables() const {
    return database_ ? database_->tables.listed_names() : std::vector<std::string>();
}

void open_database(database_connection& connection, const std::string& database_kind,
                   const std::string& database_path, const std::string& database_password) {
    // Any kind other than exactly mdb opens as a workbook through an ODBC text with the path
    // braced, and without a password.
    if (database_kind != "mdb")
        connection.open_odbc_database("ODBC;DBQ=" + odbc_braced(database_path) +
                                      ";Driver={Microsoft Excel Driver (*.xls)};");
    else
        connection.open_access_database(database_path, database_password);
}

database_statistics read_database_statistics() {
    return {open_connection_count, table_store::live_handles(), file_reads,
            table_store::tables_loaded()};
}

void clear_database_cache() { kept_databases().clear(); }
