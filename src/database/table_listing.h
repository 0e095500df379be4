#pragma once
// The table listings of both programs and the settings program's field listings.

#include <string>
#include <vector>

// The user tables in catalogue order; false, with the list empty, when the database cannot be
// opened (missing, unreadable, wrong or missing password).
bool list_access_tables(const std::string& database_path, const std::string& database_password,
                        std::vector<std::string>& table_names);

// The worksheets in workbook order, each name + "$" as the Excel driver lists them; false, with
// the list empty, when the workbook cannot be opened. The callers decide what to do then.
bool list_excel_sheets(const std::string& database_path, std::vector<std::string>& table_names);

// The fields of one table, in column order, through the Access driver without a password: a
// protected database lists none. The table name enters the query quoted, so any name works.
void list_access_fields(const std::string& database_path, const std::string& table_name,
                        std::vector<std::string>& field_names);

// The texts of worksheet n's first row (n counted from 1), from A1 rightwards up to the first
// cell that is blank or holds only spaces.
void list_excel_fields(const std::string& database_path, int sheet_number,
                       std::vector<std::string>& field_names);
