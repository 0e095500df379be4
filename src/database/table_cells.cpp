/*
 * Fills and reads table_cells. A row is appended with add_row, and then only that last row is
 * written through set, because its cells end where the flat arrays end and can grow in place.
 * row_ends_ holds each row's end as a running count, and kinds_ and payload_ hold one entry per
 * stored cell. Text values are appended to one text buffer. The free functions convert between
 * this layout and rows of field_value.
 */
#include "database/table_cells.h"

#include <algorithm>
#include <limits>

void table_cells::reserve_rows(std::size_t rows) {
    row_ends_.reserve(rows);
    kinds_.reserve(rows * width_);
    payload_.reserve(rows * width_);
}

void table_cells::add_row(std::size_t length) {
    // Longer rows are cut to the table's width, and the new cells are null with a zero payload.
    length = std::min(length, width_);
    kinds_.resize(kinds_.size() + length, static_cast<std::uint8_t>(field_value::type::null));
    payload_.resize(payload_.size() + length);
    row_ends_.push_back(kinds_.size());
}

void table_cells::remove_last_row() {
    if (row_count() == 0) return;
    row_ends_.pop_back();
    // The arrays are cut back to where the previous row ends, or emptied when the first row goes.
    const std::size_t end = row_count() ? row_ends_.back() : 0;
    kinds_.resize(end);
    payload_.resize(end);
}

bool table_cells::set(std::size_t column, const cell_view& value) {
    if (column >= width_ || row_count() == 0) return true;
    const std::size_t start = row_start(row_count() - 1);
    // Past the row's length, a null needs no storage, since missing cells read as null. Any other
    // value lengthens the row: setting column 5 of a 2-cell row makes it 6 cells, with columns 2
    // to 4 null.
    if (start + column >= kinds_.size()) {
        if (value.kind == field_value::type::null) return true;
        kinds_.resize(start + column + 1, static_cast<std::uint8_t>(field_value::type::null));
        payload_.resize(start + column + 1);
        row_ends_.back() = kinds_.size();
    }
    const std::size_t place = start + column;
    if (value.kind == field_value::type::text) {
        // Offsets and lengths take 32 bits each; a database's byte limit keeps far below.
        constexpr std::size_t most = std::numeric_limits<std::uint32_t>::max();
        // The text is refused unless offset plus length stays within 32 bits; by then the row may
        // already have been lengthened with null cells.
        if (value.text.size() > most || text_.size() > most - value.text.size()) return false;
        // With 10 text bytes already held, "abc" stores 10 << 32 | 3.
        payload_[place] = std::uint64_t{text_.size()} << 32 | value.text.size();
        text_.append(value.text.data(), value.text.size());
    } else {
        payload_[place] = std::bit_cast<std::uint64_t>(value.number);
    }
    kinds_[place] = static_cast<std::uint8_t>(value.kind);
    return true;
}

void table_cells::append_row_of(const table_cells& other, std::size_t row) {
    const std::size_t length = std::min(width_, other.row_length(row));
    add_row(length);
    // at gives views into the other table's text, and set copies them into this table's own
    // buffer.
    for (std::size_t column = 0; column < length; ++column) set(column, other.at(row, column));
}

void table_cells::shrink_to_fit() {
    row_ends_.shrink_to_fit();
    kinds_.shrink_to_fit();
    payload_.shrink_to_fit();
    text_.shrink_to_fit();
}

cell_view view_of(const field_value& value) {
    if (value.kind == field_value::type::text) return {value.kind, 0, value.text};
    return {value.kind, value.number, {}};
}

field_value value_of(const cell_view& cell) {
    if (cell.kind == field_value::type::text) return field_value::of_text(std::string(cell.text));
    return {cell.kind, {}, cell.number};
}

cell_table cell_table_of(const table_data& table) {
    cell_table made{table.name, table.field_names, table_cells(table.field_names.size())};
    table_cells& cells = made.cells;
    std::size_t text_bytes = 0;
    // Summing the texts first lets the text buffer be reserved once for the whole table.
    for (const auto& row : table.rows)
        for (const field_value& value : row) text_bytes += value.text.size();
    cells.reserve_rows(table.rows.size());
    cells.reserve_text(text_bytes);
    for (const auto& row : table.rows) {
        const std::size_t length = std::min(row.size(), cells.width());
        cells.add_row(length);
        for (std::size_t column = 0; column < length; ++column)
            cells.set(column, view_of(row[column]));
    }
    return made;
}

table_cells narrowed(const table_cells& cells, std::size_t width) {
    table_cells narrow(width);
    narrow.reserve_rows(cells.row_count());
    for (std::size_t row = 0; row < cells.row_count(); ++row) narrow.append_row_of(cells, row);
    return narrow;
}

std::vector<std::vector<field_value>> rows_of(const table_cells& cells) {
    std::vector<std::vector<field_value>> rows(cells.row_count());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row].reserve(cells.row_length(row));
        for (std::size_t column = 0; column < cells.row_length(row); ++column)
            rows[row].push_back(value_of(cells.at(row, column)));
    }
    return rows;
}
