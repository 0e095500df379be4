#include "database/table_listing.h"

#include <algorithm>

#include "database/database_cache.h"
#include "database/database_connection.h"
#include "platform/operator_prompts.h"
#include "platform/process_launch.h"

namespace {

// What the title shows in place of the value the shell's open call returned: a value above 32
// meant success, 2 that the program could not be found.
constexpr const char* launch_succeeded_title = "42";
constexpr const char* launch_failed_title = "2";

// clang-format off
constexpr const char* capture_open_message =
    "如果数据库有密码，那么在程序运行期间，请一直打开它！数据库最好加‘修改权限密码’而不是‘打开权限密码’";
// clang-format on
constexpr const char* settings_open_message =
    "如果数据库有密码，那么在程序运行期间，请一直打开它，先打开数据库，再按‘确定’！";

}  // namespace

bool list_access_tables(const std::string& database_path, const std::string& database_password,
                        std::vector<std::string>& table_names) {
    table_names.clear();
    database_connection connection;
    if (!connection.open_access_database(database_path, database_password)) return false;
    table_names = connection.listed_tables();
    return true;
}

void list_excel_sheets(const std::string& database_path, std::vector<std::string>& table_names,
                       sheet_listing_caller caller) {
    table_names.clear();
    const std::string connection_text =
        "DBQ=" + database_path + ";Driver={Microsoft Excel Driver (*.xls)};";
    database_connection connection;
    if (!connection.open_odbc_database(connection_text)) {
        if (caller == sheet_listing_caller::capture_program) {
            const bool started = start_detached("xdg-open", {database_path});
            prompts().message(started ? launch_succeeded_title : launch_failed_title,
                              capture_open_message);
        } else {
            prompts().message("提醒：", settings_open_message);
        }
        connection.open_odbc_database(connection_text);
    }
    table_names = connection.listed_tables();
}

void list_access_fields(const std::string& database_path, const std::string& table_name,
                        std::vector<std::string>& field_names) {
    database_connection connection;
    connection.open_odbc_database("ODBC;DBQ=" + database_path +
                                  ";Driver={Microsoft Access Driver (*.mdb)}; MaxBufferSize=10240");
    record_set fields = connection.query_records("SELECT * FROM " + table_name);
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
    if (!workbook || sheet_number < 1 ||
        static_cast<std::size_t>(sheet_number) > workbook->sheet_field_names.size())
        return;
    const std::vector<std::string>& first_row = workbook->sheet_field_names[sheet_number - 1];
    for (std::size_t column = 0; column < first_row.size(); ++column) {
        const std::string& text = first_row[column];
        // The reader names an empty header cell "F" + its column number.
        const bool blank = text == blank_field_name(column + 1) ||
                           std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
        if (blank) break;
        field_names.push_back(text);
    }
}
