#pragma once
// The record list's content as plain data: its rows read from the record query, its title, and
// what showing one of its rows puts into the capture window.

#include <cstdint>
#include <string>
#include <vector>

#include "database/record_set.h"

// One row of the record list: the texts of its columns, one a list column.
using record_list_row = std::vector<std::string>;

// The fill's rows: every record of list_recordset from its first, each field read by the name of
// its column (a name that names no field gives ""), then each column whose name repeats an
// earlier column's (bytes compared, "" equal to "") given the texts of the first column of that
// name. Reads the record set to its end and closes it.
std::vector<record_list_row> read_record_list(record_set& list_recordset,
                                              const std::vector<std::string>& list_columns);

// The capture window's title after a fill; edition_letter 'V' or 'A'.
std::string record_list_title(char edition_letter, int32_t list_row_count);

// What showing a row of the list puts into the capture window.
struct shown_record {
    std::vector<std::string> field_box_texts;  // 编辑框1 .. 编辑框10: columns 0 .. 9
    std::string stamp_text;                    // 标签_标记字段: column 10
    std::string description;                   // 标签_图片1说明
    std::string photo_path;                    // the photo filed for the record, if any
};

// The row's texts in the field boxes and labels, and its photo's path from display1..3.
shown_record record_to_show(const record_list_row& row, const std::string& photo_folder);
