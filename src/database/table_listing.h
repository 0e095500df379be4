#pragma once
// The table listings of both programs and the settings program's field listings.

#include <string>
#include <vector>

// The user tables in catalogue order; false, with the list empty, when the database cannot be
// opened (missing, unreadable, wrong or missing password).
bool list_access_tables(const std::string& database_path, const std::string& database_password,
                        std::vector<std::string>& table_names);

// Who lists the sheets: they differ only in what they do when the workbook cannot be opened.
enum class sheet_listing_caller { capture_program, settings_program };

// The worksheets in workbook order, each name + "$" as the Excel driver lists them. When the
// workbook cannot be opened the operator is asked to open it (the capture program first hands it
// to the desktop's default application), then one more attempt is made; the list ends with what
// that gave.
void list_excel_sheets(const std::string& database_path, std::vector<std::string>& table_names,
                       sheet_listing_caller caller = sheet_listing_caller::capture_program);

// The fields of one table, in column order, through the Access driver without a password: a
// protected database lists none. The table name enters the query as listed, without brackets.
void list_access_fields(const std::string& database_path, const std::string& table_name,
                        std::vector<std::string>& field_names);

// The texts of worksheet n's first row (n counted from 1), from A1 rightwards up to the first
// cell that is blank or holds only spaces.
void list_excel_fields(const std::string& database_path, int sheet_number,
                       std::vector<std::string>& field_names);
