/*
 * Lists tables and fields for callers. Table names come from a fresh database_connection, and
 * Access fields come from the columns of a SELECT * on the named table. Worksheet fields come from
 * the first row stored in the cached workbook.
 */
#include "database/table_listing.h"

#include <algorithm>

#include "database/database_cache.h"
#include "database/database_connection.h"
#include "database/table_store.h"

bool list_access_tables(const std::string& database_path, const std::string& database_password,
                        std::vector<std::string>& table_names) {
    // The list is cleared first, so a database that cannot be opened leaves it empty.
    table_names.clear();
    database_connection connection;
    if (!connection.open_access_database(database_path, database_password)) return false;
    table_names = connection.listed_tables();
    return true;
}

bool list_excel_sheets(const std::string& database_path, std::vector<std::string>& table_names) {
    database_connection connection;
    connection.open_odbc_database("DBQ=" + odbc_braced(database_path) +
                                  ";Driver={Microsoft Excel Driver (*.xls)};");
    table_names = connection.listed_tables();
    // The return value comes from is_open after listing, not from the open call.
    return connection.is_open();
}

void list_access_fields(const std::string& database_path, const std::string& table_name,
                        std::vector<std::string>& field_names) {
    database_connection connection;
    connection.open_odbc_database("ODBC;DBQ=" + odbc_braced(database_path) +
                                  ";Driver={Microsoft Access Driver (*.mdb)}; MaxBufferSize=10240");
    // Only the column names are used; no record is read.
    record_set fields = connection.query_records("SELECT * FROM " + bracketed_name(table_name));
    field_names.clear();
    for (int position = 1; position <= fields.field_count(); ++position)
        field_names.push_back(fields.field_name(position));
    fields.close_record_set();
    connection.close_database();
}

void list_excel_fields(const std::string& database_path, int sheet_number,
                       std::vector<std::string>& field_names) {
    field_names.clear();
    const std::shared_ptr<cached_database> workbook =
        open_cached_database(std::filesystem::path(database_path), false, {});
    // Sheet numbers count from 1, so sheet 1 reads sheet_field_names[0]. A number outside 1 to the
    // sheet count leaves the list empty.
    if (!workbook || sheet_number < 1 ||
        static_cast<std::size_t>(sheet_number) > workbook->sheet_field_names.size())
        return;
    const std::vector<std::string>& first_row = workbook->sheet_field_names[sheet_number - 1];
    for (const std::string& text : first_row) {
        // all_of holds for an empty text too, so a blank cell ends the list just as one of only
        // spaces does.
        if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) break;
        field_names.push_back(text);
    }
}
