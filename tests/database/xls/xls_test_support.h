#pragma once
// Shared by the .xls reader's tests: reading bytes or files and showing values readably.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/field_value.h"
#include "database/xls/xls_reader.h"

namespace xls_test {

// "null", "text:…", "number:…", "date:…" or "bool:…": what a test expects of a value.
inline std::string describe(const field_value& value) {
    switch (value.kind) {
        case field_value::type::null:
            return "null";
        case field_value::type::text:
            return "text:" + value.text;
        case field_value::type::number:
            return "number:" + number_text(value.number);
        case field_value::type::date_time:
            return "date:" + ole_date_text(value.number);
        case field_value::type::boolean:
            return std::string("bool:") + field_value_text(value);
    }
    return "?";
}

// A cell of a table as the reader gives it: a row lacks the null cells at its end.
inline const field_value& cell_of(const table_data& table, size_t row, size_t column) {
    static const field_value null;
    if (row >= table.rows.size() || column >= table.rows[row].size()) return null;
    return table.rows[row][column];
}

inline std::string describe(const table_data& table, size_t row, size_t column) {
    return describe(cell_of(table, row, column));
}

// Every field of a row, the missing ones at its end as null.
inline std::vector<std::string> describe_row(const table_data& table, size_t row) {
    std::vector<std::string> out;
    for (size_t column = 0; column < table.field_names.size(); ++column)
        out.push_back(describe(table, row, column));
    return out;
}

inline std::vector<std::string> sheet_names(const std::vector<table_data>& tables) {
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t.name);
    return names;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The generated workbooks committed beside the tests.
inline std::filesystem::path generated_path(const std::string& name) {
    return std::filesystem::path(XLS_TEST_DIR) / name;
}

}  // namespace xls_test
