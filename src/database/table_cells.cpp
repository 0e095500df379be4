#include "database/table_cells.h"

#include <algorithm>
#include <bit>
#include <limits>

void table_cells::reserve_rows(std::size_t rows) {
    kinds_.reserve(rows * width_);
    payload_.reserve(rows * width_);
}

void table_cells::add_row() {
    kinds_.resize(kinds_.size() + width_, static_cast<std::uint8_t>(field_value::type::null));
    payload_.resize(payload_.size() + width_);
}

void table_cells::remove_last_row() {
    if (kinds_.size() < width_) return;
    kinds_.resize(kinds_.size() - width_);
    payload_.resize(payload_.size() - width_);
}

bool table_cells::set(std::size_t column, const cell_view& value) {
    if (column >= width_ || kinds_.size() < width_) return true;
    const std::size_t place = kinds_.size() - width_ + column;
    if (value.kind == field_value::type::text) {
        // Offsets and lengths take 32 bits each; a database's byte limit keeps far below.
        constexpr std::size_t most = std::numeric_limits<std::uint32_t>::max();
        if (value.text.size() > most || text_.size() > most - value.text.size()) return false;
        payload_[place] = std::uint64_t{text_.size()} << 32 | value.text.size();
        text_.append(value.text);
    } else {
        payload_[place] = std::bit_cast<std::uint64_t>(value.number);
    }
    kinds_[place] = static_cast<std::uint8_t>(value.kind);
    return true;
}

cell_view table_cells::at(std::size_t row, std::size_t column) const {
    const std::size_t place = row * width_ + column;
    const auto kind = static_cast<field_value::type>(kinds_[place]);
    const std::uint64_t payload = payload_[place];
    if (kind == field_value::type::text)
        return {kind, 0, std::string_view(text_).substr(payload >> 32, payload & 0xffffffffu)};
    return {kind, std::bit_cast<double>(payload), {}};
}

void table_cells::append_row_of(const table_cells& other, std::size_t row) {
    add_row();
    const std::size_t width = std::min(width_, other.width_);
    for (std::size_t column = 0; column < width; ++column) set(column, other.at(row, column));
}

namespace {

template <typename buffer>
void shrink_if_mostly_unused(buffer& kept) {
    if (kept.capacity() - kept.size() > kept.size()) kept.shrink_to_fit();
}

}  // namespace

void table_cells::shrink_to_fit() {
    shrink_if_mostly_unused(kinds_);
    shrink_if_mostly_unused(payload_);
    shrink_if_mostly_unused(text_);
}

cell_view view_of(const field_value& value) {
    if (value.kind == field_value::type::text) return {value.kind, 0, value.text};
    return {value.kind, value.number, {}};
}

field_value value_of(const cell_view& cell) {
    if (cell.kind == field_value::type::text) return field_value::of_text(std::string(cell.text));
    return {cell.kind, {}, cell.number};
}

table_cells cells_of(const table_data& table) {
    table_cells cells(table.field_names.size());
    std::size_t text_bytes = 0;
    for (const auto& row : table.rows)
        for (const field_value& value : row) text_bytes += value.text.size();
    cells.reserve_rows(table.rows.size());
    cells.reserve_text(text_bytes);
    for (const auto& row : table.rows) {
        cells.add_row();
        const std::size_t width = std::min(row.size(), cells.width());
        for (std::size_t column = 0; column < width; ++column)
            cells.set(column, view_of(row[column]));
    }
    return cells;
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
        rows[row].reserve(cells.width());
        for (std::size_t column = 0; column < cells.width(); ++column)
            rows[row].push_back(value_of(cells.at(row, column)));
    }
    return rows;
}
