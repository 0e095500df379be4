#include "database/table_store.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "database/ascii_case.h"

namespace {

int live_sqlite_handles = 0;
int tables_loaded_since_start = 0;

std::string quoted_identifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Operator queries may only read; loading tables runs with no authorizer.
int read_only_authorizer(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

// Queries see numbers as numbers and every other value as the text the record list shows.
bool shown_as_text(const field_value& value) {
    switch (value.kind) {
        case field_value::type::null:
        case field_value::type::text:
            return false;
        case field_value::type::number:
            return !std::isfinite(value.number);  // SQLite would make NaN a NULL
        case field_value::type::date_time:
        case field_value::type::boolean:
            return true;
    }
    return false;
}

// Integral numbers are INTEGER, so "= 5" matches and LIKE sees "5", never "5.0".
void result_value(sqlite3_context* context, const field_value& value) {
    switch (value.kind) {
        case field_value::type::number: {
            const double number = value.number;
            if (std::trunc(number) == number && std::fabs(number) < 9.2e18)
                sqlite3_result_int64(context, static_cast<sqlite3_int64>(number));
            else
                sqlite3_result_double(context, number);
            return;
        }
        case field_value::type::text:
            sqlite3_result_text64(context, value.text.data(), value.text.size(), SQLITE_STATIC,
                                  SQLITE_UTF8);
            return;
        default:
            sqlite3_result_null(context);
            return;
    }
}

// The table that a failed prepare missed, from SQLite's message "no such table: NAME".
std::string missing_table(const char* message) {
    constexpr std::string_view prefix = "no such table: ";
    const std::string_view text = message ? message : "";
    if (text.substr(0, prefix.size()) != prefix) return {};
    return std::string(text.substr(prefix.size()));
}

// Nothing but blanks, comments and semicolons may follow the statement.
bool only_blank_after(sqlite3* db, const char* tail) {
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, -1, &next, &rest);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next || rest == tail) return false;
        tail = rest;
    }
    return true;
}

}  // namespace

std::string blank_field_name(std::size_t column_number) {
    std::string name = "F";
    name += std::to_string(column_number);
    return name;
}

std::vector<std::string> sql_column_names(const std::vector<std::string>& field_names) {
    std::vector<std::string> names(field_names.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < field_names.size(); ++i) {
        names[i] = field_names[i].empty() ? blank_field_name(i + 1) : field_names[i];
        if (taken.insert(ascii_lowered(names[i])).second) continue;
        names[i].clear();  // a duplicate: numbered once every first name is known
    }
    for (std::size_t i = 0; i < field_names.size(); ++i) {
        if (!names[i].empty()) continue;
        const std::string base = field_names[i].empty() ? blank_field_name(i + 1) : field_names[i];
        for (int number = 1;; ++number) {
            std::string candidate = base + std::to_string(number);
            if (taken.insert(ascii_lowered(candidate)).second) {
                names[i] = std::move(candidate);
                break;
            }
        }
    }
    return names;
}

query_cursor::query_cursor(std::shared_ptr<const void> keep_alive, sqlite3_stmt* statement)
    : keep_alive_(std::move(keep_alive)), statement_(statement) {
    const int columns = sqlite3_column_count(statement_);
    for (int column = 0; column < columns; ++column) {
        const char* name = sqlite3_column_name(statement_, column);
        field_names_.emplace_back(name ? name : "");
    }
    advance();
}

query_cursor::~query_cursor() { close(); }

void query_cursor::rewind() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    advance();
}

// A query that fails while it runs ends there.
void query_cursor::advance() { on_row_ = statement_ && sqlite3_step(statement_) == SQLITE_ROW; }

std::string query_cursor::field_text(int column) const {
    if (!on_row_ || column < 0 || column >= field_count()) return {};
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(statement_, column);
            // Below 10^15 the digits are what number_text gives, without its formatting cost.
            if (number <= -1000000000000000LL || number >= 1000000000000000LL)
                return number_text(static_cast<double>(number));
            char digits[24];
            return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
        }
        case SQLITE_FLOAT:
            return number_text(sqlite3_column_double(statement_, column));
        case SQLITE_NULL:
            return {};
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
            return bytes ? std::string(bytes, static_cast<std::size_t>(
                                                  sqlite3_column_bytes(statement_, column)))
                         : std::string();
        }
    }
}

void query_cursor::close() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    on_row_ = false;
    field_names_.clear();
    keep_alive_.reset();
}

struct table_store::engine {
    struct loaded_table {
        table_data data;                   // dates, truth values and odd numbers already as text
        std::vector<std::string> columns;  // SQL column names
    };

    sqlite3* db = nullptr;
    // Queries read these rows in place through virtual tables; nothing is copied into SQLite.
    std::vector<std::unique_ptr<loaded_table>> tables;

    ~engine() {
        if (!db) return;
        sqlite3_close_v2(db);
        --live_sqlite_handles;
    }
};

// The module "rows": a read-only virtual table over one loaded table, scanned in order.
struct table_store::table_module {
    struct table : sqlite3_vtab {
        const engine::loaded_table* rows;
    };
    struct cursor : sqlite3_vtab_cursor {
        std::size_t row;
    };
    static const engine::loaded_table* of(sqlite3_vtab_cursor* at) {
        return static_cast<table*>(at->pVtab)->rows;
    }

    // Arguments: the module name, the database, the table name, then the table's index.
    static int connect(sqlite3* db, void* owner, int argc, const char* const* argv,
                       sqlite3_vtab** made, char**) {
        if (argc < 4) return SQLITE_ERROR;
        const auto& tables = static_cast<engine*>(owner)->tables;
        const std::size_t index = std::strtoul(argv[3], nullptr, 10);
        if (index >= tables.size()) return SQLITE_ERROR;
        // No declared type: values keep their own. NOCASE: Jet compares texts without regard to
        // ASCII case in "=", DISTINCT and ORDER BY as well as in LIKE.
        std::string declaration = "CREATE TABLE x(";
        for (std::size_t i = 0; i < tables[index]->columns.size(); ++i)
            declaration +=
                (i ? ", " : "") + quoted_identifier(tables[index]->columns[i]) + " COLLATE NOCASE";
        declaration += ")";
        if (const int rc = sqlite3_declare_vtab(db, declaration.c_str()); rc != SQLITE_OK)
            return rc;
        auto* created = new table{};
        created->rows = tables[index].get();
        *made = created;
        return SQLITE_OK;
    }
    static int best_index(sqlite3_vtab* vtab, sqlite3_index_info* info) {
        const double rows = static_cast<double>(static_cast<table*>(vtab)->rows->data.rows.size());
        info->estimatedCost = rows + 1;
        info->estimatedRows = static_cast<sqlite3_int64>(rows);
        return SQLITE_OK;
    }
    static int disconnect(sqlite3_vtab* vtab) {
        delete static_cast<table*>(vtab);
        return SQLITE_OK;
    }
    static int open(sqlite3_vtab*, sqlite3_vtab_cursor** made) {
        *made = new cursor{};
        return SQLITE_OK;
    }
    static int close(sqlite3_vtab_cursor* at) {
        delete static_cast<cursor*>(at);
        return SQLITE_OK;
    }
    static int filter(sqlite3_vtab_cursor* at, int, const char*, int, sqlite3_value**) {
        static_cast<cursor*>(at)->row = 0;
        return SQLITE_OK;
    }
    static int next(sqlite3_vtab_cursor* at) {
        ++static_cast<cursor*>(at)->row;
        return SQLITE_OK;
    }
    static int eof(sqlite3_vtab_cursor* at) {
        return static_cast<cursor*>(at)->row >= of(at)->data.rows.size();
    }
    static int column(sqlite3_vtab_cursor* at, sqlite3_context* context, int index) {
        const std::size_t row = static_cast<cursor*>(at)->row;
        result_value(context, of(at)->data.rows[row][static_cast<std::size_t>(index)]);
        return SQLITE_OK;
    }
    static int rowid(sqlite3_vtab_cursor* at, sqlite3_int64* id) {
        *id = static_cast<sqlite3_int64>(static_cast<cursor*>(at)->row) + 1;
        return SQLITE_OK;
    }

    static sqlite3_module make() {
        sqlite3_module made{};
        made.iVersion = 1;
        made.xCreate = made.xConnect = connect;
        made.xBestIndex = best_index;
        made.xDisconnect = made.xDestroy = disconnect;
        made.xOpen = open;
        made.xClose = close;
        made.xFilter = filter;
        made.xNext = next;
        made.xEof = eof;
        made.xColumn = column;
        made.xRowid = rowid;
        return made;
    }
};

table_store::table_store(std::vector<std::string> listed_names, table_loader loader)
    : listed_names_(std::move(listed_names)),
      loader_(std::move(loader)),
      engine_(std::make_shared<engine>()) {
    sqlite3*& db = engine_->db;
    // One thread uses a database: no locking.
    if (sqlite3_open_v2(":memory:", &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    ++live_sqlite_handles;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    static const sqlite3_module rows_module = table_module::make();
    sqlite3_create_module(db, "rows", &rows_module, engine_.get());
}

table_store::~table_store() = default;

int table_store::live_handles() { return live_sqlite_handles; }

int table_store::tables_loaded() { return tables_loaded_since_start; }

std::shared_ptr<query_cursor> table_store::run_query(const std::string& sql) {
    sqlite3* db = engine_->db;
    if (!db || sql.size() > INT_MAX) return nullptr;
    // Each failed prepare may name one more table to load; a join needs several rounds.
    for (std::size_t round = 0; round <= listed_names_.size(); ++round) {
        sqlite3_set_authorizer(db, read_only_authorizer, nullptr);
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        const int rc =
            sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, &tail);
        if (rc != SQLITE_OK) {
            const std::string missing = missing_table(sqlite3_errmsg(db));
            sqlite3_set_authorizer(db, nullptr, nullptr);
            if (missing.empty() || !load_listed_table(missing)) return nullptr;
            continue;
        }
        const bool accepted =
            statement && only_blank_after(db, tail) && sqlite3_stmt_readonly(statement);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        if (!accepted) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        return std::make_shared<query_cursor>(engine_, statement);
    }
    return nullptr;
}

// Table names match as Jet matches them, without regard to ASCII case.
bool table_store::load_listed_table(const std::string& requested_name) {
    for (const std::string& listed : listed_names_)
        if (same_ignoring_ascii_case(listed, requested_name))
            return !loaded_.count(listed) && load_table(listed);
    return false;
}

bool table_store::load_table(const std::string& listed_name) {
    auto loaded = std::make_unique<engine::loaded_table>();
    if (!loader_(listed_name, loaded->data)) return false;
    loaded_.insert(listed_name);  // never tried twice, even when it fails below
    ++tables_loaded_since_start;

    // SQLite takes at most 2000 columns; an empty sheet still has its one column "F1".
    table_data& table = loaded->data;
    if (table.field_names.size() > 2000) table.field_names.resize(2000);
    if (table.field_names.empty()) table.field_names.push_back("");
    loaded->columns = sql_column_names(table.field_names);
    for (std::vector<field_value>& row : table.rows) {
        row.resize(table.field_names.size());
        for (field_value& value : row)
            if (shown_as_text(value)) value = field_value::of_text(field_value_text(value));
    }

    std::vector<std::unique_ptr<engine::loaded_table>>& tables = engine_->tables;
    tables.push_back(std::move(loaded));
    const std::string create = "CREATE VIRTUAL TABLE " + quoted_identifier(listed_name) +
                               " USING rows(" + std::to_string(tables.size() - 1) + ")";
    if (sqlite3_exec(engine_->db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    tables.pop_back();
    return false;
}
