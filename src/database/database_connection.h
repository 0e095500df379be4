#pragma once
// The database kind rule, the database connection of a window, and the opening rule.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/record_set.h"

struct cached_database;

// The lower-cased text after the last "." of the whole path (the whole path, lower-cased, when it
// holds no "."). Exactly "mdb" means an Access database, anything else an Excel workbook.
std::string database_kind(const std::string& database_path);

// A value for an ODBC connection text, in braces with every "}" doubled: a path may hold ";".
std::string odbc_braced(std::string_view value);

// A window's database control: closed, or open on one database file. The open operations report
// whether the file could be read, but no caller needs to ask: a connection that failed to open
// answers every query with an empty record set.
class database_connection {
  public:
    database_connection() = default;
    ~database_connection();
    database_connection(const database_connection&) = delete;
    database_connection& operator=(const database_connection&) = delete;

    // "ODBC;DBQ=<path>;Driver={Microsoft Excel Driver (*.xls)};": the workbook at DBQ. A driver
    // naming "*.mdb" opens an Access database instead, with the PWD attribute as its password.
    bool open_odbc_database(const std::string& connection_text);
    bool open_access_database(const std::string& path, const std::string& password);
    void close_database();
    // One SELECT statement. A rejected query, or a connection that is closed or failed to open,
    // gives an empty record set.
    record_set query_records(const std::string& sql);

    bool is_open() const { return database_ != nullptr; }
    // The tables as listed: Access user tables in catalogue order, or worksheets + "$".
    std::vector<std::string> listed_tables() const;

  private:
    bool open_file(const std::string& path, bool access, const std::string& password);

    std::shared_ptr<cached_database> database_;
    std::string password_;
    bool access_ = false;
};

// Opens the connection on the program's database: the workbook through its ODBC connection text,
// an Access database with the operator's password.
void open_database(database_connection& connection, const std::string& database_kind,
                   const std::string& database_path, const std::string& database_password);

// For tests and benchmarks.
struct database_statistics {
    int open_connections = 0;  // connections holding an open database
    int sqlite_databases = 0;  // in-memory SQLite databases alive
    int file_reads = 0;        // database files read anew since start, failed reads too
    int table_loads = 0;       // tables loaded into SQLite since start
};
database_statistics read_database_statistics();
// Forgets every kept database; connections that hold one keep theirs until they re-open.
void clear_database_cache();
