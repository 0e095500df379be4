#pragma once
// Excel 97-2003 workbooks (.xls): the compound file and its BIFF8 record stream (BIFF5 too).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/field_value.h"
#include "database/table_cells.h"

// Every worksheet in workbook order, each as a table named after the sheet (without "$"): its
// first row gives the field names (empty for a blank header cell), the rows below are the
// records. nullopt, with the reason in error, for a file that is not a readable workbook
// (missing, corrupt, truncated or encrypted).
std::optional<std::vector<cell_table>> read_xls_workbook_cells(const std::filesystem::path& path,
                                                               std::string* error = nullptr);
// The same tables with their rows as values.
std::optional<std::vector<table_data>> read_xls_workbook(const std::filesystem::path& path,
                                                         std::string* error = nullptr);
std::optional<std::vector<table_data>> read_xls_workbook_bytes(std::string_view bytes,
                                                               std::string* error = nullptr);
