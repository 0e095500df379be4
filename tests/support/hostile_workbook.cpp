/*
 * Builds one worksheet through the workbook builder: row 0 holds the three header labels and row 1
 * one record under them.
 */
#include "support/hostile_workbook.h"

#include "database/xls/workbook_builder.h"

std::string hostile_workbook() {
    using namespace xls_test;
    const std::string cells = label_cell(0, 0, injected_field_name) + label_cell(0, 1, "班级") +
                              label_cell(0, 2, unmappable_field_name) + label_cell(1, 0, "张三") +
                              label_cell(1, 1, "一班") + label_cell(1, 2, "7");
    return xls_file(biff8_stream("", {{"名单", cells}}));
}
