#pragma once
// The tables of one database file in an in-memory SQLite database, loaded as queries name them,
// and the programs' query texts run on them, reading only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/field_value.h"
#include "database/table_cells.h"

struct sqlite3_stmt;

// One accepted query, stepped as its reader moves. It keeps the rows it reads alive, so it
// outlives the store that ran it.
class query_cursor {
  public:
    query_cursor(std::shared_ptr<const void> keep_alive, sqlite3_stmt* statement);
    ~query_cursor();
    query_cursor(const query_cursor&) = delete;
    query_cursor& operator=(const query_cursor&) = delete;

    // Runs the query again from its first row.
    void rewind();
    void advance();
    bool at_end() const { return !on_row_; }
    // Columns counted from 0.
    int field_count() const { return static_cast<int>(field_names_.size()); }
    const std::vector<std::string>& field_names() const { return field_names_; }
    // The text of a column of the current row: what field_value_text gives for the loaded value;
    // valid until the cursor moves or the next field_view.
    std::string_view field_view(int column) const;
    void close();

  private:
    std::shared_ptr<const void> keep_alive_;
    sqlite3_stmt* statement_;
    std::vector<std::string> field_names_;
    bool on_row_ = false;
    mutable char digits_[value_text_capacity];
};

class table_store {
  public:
    // Reads the table of that name (as listed) from the file; false when it cannot.
    using cells_loader = std::function<bool(const std::string& listed_name, cell_table& table)>;

    table_store(std::vector<std::string> listed_names, cells_loader loader);
    ~table_store();
    table_store(const table_store&) = delete;
    table_store& operator=(const table_store&) = delete;

    // One SELECT statement, on its first row; nullptr when it is rejected (a write, a second
    // statement, a table or field that does not exist, a syntax error, a table that cannot be
    // read). A table is read when a query first names it, by its listed name without regard to
    // ASCII case; one that could not be read is tried again by the next query that names it.
    std::shared_ptr<query_cursor> run_query(const std::string& sql);

    const std::vector<std::string>& listed_names() const { return listed_names_; }
    // Tables read into the store so far.
    std::size_t loaded_table_count() const;

    // SQLite databases alive in this process, and tables loaded into them since start.
    static int live_handles();
    static int tables_loaded();

  private:
    struct engine;
    struct table_module;

    std::vector<std::string> listed_names_;
    // The SQLite database, the loader and the rows its virtual tables read in place; shared with
    // the cursors.
    std::shared_ptr<engine> engine_;
};

// The name of a field whose header is blank: "F" + its column number, counted from 1.
std::string blank_field_name(std::size_t column_number);

// A table or field name as a query text holds it: "[name]", or "\"name\"" with every '"' doubled
// when the name holds "]", so that no name can change the query. SQLite ends a name at a zero
// byte; so does this.
std::string bracketed_name(std::string_view name);

// Field names for SQL columns: cut at a zero byte; a blank name becomes "F" + its column number,
// and a name already taken (SQLite compares column names without regard to ASCII case) gets the
// first free number.
std::vector<std::string> sql_column_names(const std::vector<std::string>& field_names);
