#include "database/table_store.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <new>
#include <set>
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

// SQLite ends a name at a zero byte.
std::string_view up_to_zero(std::string_view name) { return name.substr(0, name.find('\0')); }

// SQLite's own catalogue goes by these names before any table of ours does.
bool is_catalogue(const char* table) {
    return table && (same_ignoring_ascii_case(table, "sqlite_master") ||
                     same_ignoring_ascii_case(table, "sqlite_temp_master"));
}

// Queries may only read, and only the tables of the file. The authorizer also sees the table
// declarations of our own that a query's first use of a table makes.
int read_only_authorizer(void* declaring, int action, const char* table, const char*, const char*,
                         const char*) {
    if (*static_cast<const bool*>(declaring)) return SQLITE_OK;
    switch (action) {
        case SQLITE_READ:
            return is_catalogue(table) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

// Queries see numbers as numbers and every other value as the text the record list shows.
// Integral numbers are INTEGER, so "= 5" matches and LIKE sees "5", never "5.0".
void result_value(sqlite3_context* context, const cell_view& value) {
    char buffer[value_text_capacity];
    std::string_view shown;
    switch (value.kind) {
        case field_value::type::null:
            sqlite3_result_null(context);
            return;
        case field_value::type::text:
            sqlite3_result_text64(context, value.text.data(), value.text.size(), SQLITE_STATIC,
                                  SQLITE_UTF8);
            return;
        case field_value::type::number: {
            const double number = value.number;
            if (std::trunc(number) == number && std::fabs(number) < 9.2e18) {
                sqlite3_result_int64(context, static_cast<sqlite3_int64>(number));
                return;
            }
            if (std::isfinite(number)) {
                sqlite3_result_double(context, number);
                return;
            }
            shown = number_text(number, buffer);  // SQLite would make NaN a NULL
            break;
        }
        case field_value::type::date_time:
            shown = ole_date_text(value.number, buffer);
            break;
        case field_value::type::boolean:
            shown = value.number != 0 ? "True" : "False";
            break;
    }
    sqlite3_result_text64(context, shown.data(), shown.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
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

std::string bracketed_name(std::string_view name) {
    name = up_to_zero(name);
    if (name.find(']') != std::string_view::npos) return quoted_identifier(name);
    std::string bracketed = "[";
    bracketed += name;
    return bracketed + ']';
}

std::vector<std::string> sql_column_names(const std::vector<std::string>& field_names) {
    std::vector<std::string> names(field_names.size());
    std::vector<bool> duplicate(field_names.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < field_names.size(); ++i) {
        names[i] = up_to_zero(field_names[i]);
        if (names[i].empty()) names[i] = blank_field_name(i + 1);
        duplicate[i] = !taken.insert(ascii_lowered(names[i])).second;
    }
    // Duplicates are numbered once every first name is known.
    for (std::size_t i = 0; i < field_names.size(); ++i) {
        for (int number = 1; duplicate[i]; ++number) {
            std::string candidate = names[i] + std::to_string(number);
            if (!taken.insert(ascii_lowered(candidate)).second) continue;
            names[i] = std::move(candidate);
            duplicate[i] = false;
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

std::string_view query_cursor::field_view(int column) const {
    if (!on_row_ || column < 0 || column >= field_count()) return {};
    // One lookup of the column's value: each sqlite3_column_* call looks it up again. The
    // value is unprotected, which only matters to a database shared between threads.
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_value_int64(value);
            // Below 10^15 the digits are what number_text gives, without its formatting cost.
            if (number <= -1000000000000000LL || number >= 1000000000000000LL)
                return number_text(static_cast<double>(number), digits_);
            return {digits_,
                    static_cast<std::size_t>(
                        std::to_chars(digits_, digits_ + sizeof digits_, number).ptr - digits_)};
        }
        case SQLITE_FLOAT:
            return number_text(sqlite3_value_double(value), digits_);
        case SQLITE_NULL:
            return {};
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
            return bytes ? std::string_view(bytes,
                                            static_cast<std::size_t>(sqlite3_value_bytes(value)))
                         : std::string_view();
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
        cell_table data;
        std::vector<std::string> columns;  // SQL column names
    };
    // One listed table. Queries find it by its name through a module of that name, whose table
    // needs no CREATE: so any name works, also one SQLite keeps for itself ("sqlite_...").
    struct table_slot {
        engine* owner;
        std::string listed_name;
        std::unique_ptr<loaded_table> loaded;  // null until a query first names the table
    };

    sqlite3* db = nullptr;
    bool declaring = false;  // a table declaration of ours is being parsed
    cells_loader loader;
    // Queries read these rows in place through virtual tables; nothing is copied into SQLite.
    std::vector<std::unique_ptr<table_slot>> slots;

    ~engine() {
        if (!db) return;
        sqlite3_close_v2(db);
        --live_sqlite_handles;
    }

    // Reads the table on first use. A failure keeps nothing, so the next query tries again.
    const loaded_table* load(table_slot& slot) {
        if (slot.loaded) return slot.loaded.get();
        auto loaded = std::make_unique<loaded_table>();
        if (!loader(slot.listed_name, loaded->data)) return nullptr;
        ++tables_loaded_since_start;
        cell_table& table = loaded->data;
        if (table.cells.width() != table.field_names.size()) return nullptr;
        // SQLite takes at most 2000 columns; an empty sheet still has its one column "F1".
        if (table.field_names.size() > 2000) {
            table.field_names.resize(2000);
            table.cells = narrowed(table.cells, 2000);
        }
        if (table.field_names.empty()) {
            table.field_names.push_back("");
            table.cells = table_cells(1);
        }
        loaded->columns = sql_column_names(table.field_names);
        slot.loaded = std::move(loaded);
        return slot.loaded.get();
    }
};

// The module of each listed table: a read-only virtual table over its rows, scanned in order.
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

    // Runs inside the prepare of the first query that names the table, so nothing may escape.
    static int connect(sqlite3* db, void* slot, int, const char* const*, sqlite3_vtab** made,
                       char** error) {
        try {
            auto& named = *static_cast<engine::table_slot*>(slot);
            const engine::loaded_table* loaded = named.owner->load(named);
            if (!loaded) {
                *error = sqlite3_mprintf("the table cannot be read");
                return SQLITE_ERROR;
            }
            // No declared type: values keep their own. NOCASE: Jet compares texts without
            // regard to ASCII case in "=", DISTINCT and ORDER BY as well as in LIKE.
            std::string declaration = "CREATE TABLE x(";
            for (std::size_t i = 0; i < loaded->columns.size(); ++i)
                declaration +=
                    (i ? ", " : "") + quoted_identifier(loaded->columns[i]) + " COLLATE NOCASE";
            declaration += ")";
            named.owner->declaring = true;
            const int rc = sqlite3_declare_vtab(db, declaration.c_str());
            named.owner->declaring = false;
            if (rc != SQLITE_OK) return rc;
            auto* created = new table{};
            created->rows = loaded;
            *made = created;
            return SQLITE_OK;
        } catch (const std::bad_alloc&) {
            return SQLITE_NOMEM;
        }
    }
    static int best_index(sqlite3_vtab* vtab, sqlite3_index_info* info) {
        const double rows =
            static_cast<double>(static_cast<table*>(vtab)->rows->data.cells.row_count());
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
        return static_cast<cursor*>(at)->row >= of(at)->data.cells.row_count();
    }
    static int column(sqlite3_vtab_cursor* at, sqlite3_context* context, int index) {
        result_value(context, of(at)->data.cells.at(static_cast<cursor*>(at)->row,
                                                    static_cast<std::size_t>(index)));
        return SQLITE_OK;
    }
    static int rowid(sqlite3_vtab_cursor* at, sqlite3_int64* id) {
        *id = static_cast<sqlite3_int64>(static_cast<cursor*>(at)->row) + 1;
        return SQLITE_OK;
    }

    // No xCreate: the table exists under the module's name without a CREATE statement.
    static sqlite3_module make() {
        sqlite3_module made{};
        made.iVersion = 1;
        made.xConnect = connect;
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

table_store::table_store(std::vector<std::string> listed_names, cells_loader loader)
    : listed_names_(std::move(listed_names)), engine_(std::make_shared<engine>()) {
    engine_->loader = std::move(loader);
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
    // Names match as Jet matches them, without regard to ASCII case: the first listed wins.
    std::set<std::string> registered;
    for (const std::string& name : listed_names_) {
        const std::string_view usable = up_to_zero(name);
        if (!registered.insert(ascii_lowered(usable)).second) continue;
        auto& slot = engine_->slots.emplace_back(
            std::make_unique<engine::table_slot>(engine::table_slot{engine_.get(), name, nullptr}));
        sqlite3_create_module_v2(db, std::string(usable).c_str(), &rows_module, slot.get(),
                                 nullptr);
    }
}

table_store::~table_store() = default;

int table_store::live_handles() { return live_sqlite_handles; }

int table_store::tables_loaded() { return tables_loaded_since_start; }

std::size_t table_store::loaded_table_count() const {
    std::size_t count = 0;
    for (const auto& slot : engine_->slots) count += slot->loaded != nullptr;
    return count;
}

std::shared_ptr<query_cursor> table_store::run_query(const std::string& sql) {
    sqlite3* db = engine_->db;
    if (!db || sql.size() > INT_MAX) return nullptr;
    sqlite3_set_authorizer(db, read_only_authorizer, &engine_->declaring);
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, &tail);
    const bool accepted = rc == SQLITE_OK && statement && only_blank_after(db, tail) &&
                          sqlite3_stmt_readonly(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (!accepted) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_shared<query_cursor>(engine_, statement);
}
