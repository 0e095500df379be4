/*
 * Turns the record query into the list's rows, builds the window title from the row count, and
 * spreads one row over the capture window's field boxes, stamp label, description and photo path.
 * Repeated column names are resolved once per fill, so each record reads only the first column of
 * each name.
 */
#include "capture/photo/record_list_rules.h"

#include <cstddef>

#include "capture/photo/photo_path.h"

namespace {

// Columns 0 to 9 fill the field boxes; column 10 is the stamp.
constexpr std::size_t field_box_count = 10;

// For each column, the first column of the same name (itself when the name is new).
std::vector<std::size_t> first_columns_of_names(const std::vector<std::string>& list_columns) {
    // For columns named {"a", "b", "a"} this gives {0, 1, 0}.
    std::vector<std::size_t> first(list_columns.size());
    for (std::size_t column = 0; column < list_columns.size(); ++column) {
        first[column] = column;
        for (std::size_t earlier = 0; earlier < column; ++earlier)
            if (list_columns[earlier] == list_columns[column]) {
                first[column] = earlier;
                break;
            }
    }
    return first;
}

const std::string& cell(const record_list_row& row, std::size_t column) {
    static const std::string empty;
    // Rows narrower than eleven columns read as "" past their end.
    return column < row.size() ? row[column] : empty;
}

}  // namespace

std::vector<record_list_row> read_record_list(record_set& list_recordset,
                                              const std::vector<std::string>& list_columns) {
    const std::vector<std::size_t> first = first_columns_of_names(list_columns);
    // Field positions are looked up once per fill, not once a record.
    std::vector<int> positions;
    for (const std::string& name : list_columns)
        positions.push_back(list_recordset.field_position(name));
    std::vector<record_list_row> rows;
    list_recordset.move_to_first_record();
    while (!list_recordset.record_set_at_end()) {
        record_list_row row(list_columns.size());
        // A repeated name shows the first column's texts whatever its own read gives, so it
        // need not be read.
        for (std::size_t column = 0; column < list_columns.size(); ++column)
            row[column] = first[column] == column
                              ? list_recordset.read_record_field(positions[column])
                              : row[first[column]];
        rows.push_back(std::move(row));
        list_recordset.move_to_next_record();
    }
    // Closed only after the last record, so the set is spent by the time the rows return.
    list_recordset.close_record_set();
    return rows;
}

std::string record_list_title(char edition_letter, int32_t list_row_count) {
    // With list_row_count 12 the title ends in "有：12个。".
    return std::string("9.41Trevant版-") + edition_letter + "版－－符合记录的条件有：" +
           std::to_string(list_row_count) + "个。";
}

shown_record record_to_show(const record_list_row& row, const std::string& photo_folder) {
    shown_record shown;
    for (std::size_t column = 0; column < field_box_count; ++column)
        shown.field_box_texts.push_back(cell(row, column));
    shown.stamp_text = cell(row, field_box_count);
    // The loop above always puts ten texts here, so indexes 0, 1, 2 and 9 are in range even for a
    // short row.
    const std::vector<std::string>& boxes = shown.field_box_texts;
    // Column 9, then CR LF, then column 1, two spaces and column 0.
    shown.description = boxes[9] + "\r\n" + boxes[1] + "  " + boxes[0];
    shown.photo_path = photo_file_path(photo_folder, boxes[0], boxes[1], boxes[2]);
    return shown;
}
