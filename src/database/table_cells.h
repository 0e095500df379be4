#pragma once
// The rows of one table in one flat block: a kind byte and 8 bytes per cell (the number, or where
// the text lies in one text buffer), with no allocation per row or per value. A row holds its
// cells up to its last one with a value; the cells past it read as null, so a sparse sheet costs
// little more than its values.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/field_value.h"
#include "database/plain_array.h"

// One cell as read from a table: the text lies in the table and lives as long as it does.
struct cell_view {
    field_value::type kind = field_value::type::null;
    double number = 0;      // number, boolean (0 or 1), date_time (OLE Automation date)
    std::string_view text;  // type::text
};

class table_cells {
  public:
    table_cells() = default;
    explicit table_cells(std::size_t width) : width_(width) {}

    std::size_t width() const { return width_; }
    std::size_t row_count() const { return row_ends_.size(); }
    // The cells a row holds: those past it are null.
    std::size_t row_length(std::size_t row) const { return row_ends_[row] - row_start(row); }
    // Room for that many rows of full width; only a hint.
    void reserve_rows(std::size_t rows);
    void reserve_text(std::size_t bytes) { text_.reserve(bytes); }
    // A row at the end holding that many null cells (the table's width when not given).
    void add_row() { add_row(width_); }
    void add_row(std::size_t length);
    void remove_last_row();
    // Cells of the last row, columns counted from 0; a value past its length lengthens it. false
    // when the text no longer fits.
    bool set(std::size_t column, const cell_view& value);
    cell_view at(std::size_t row, std::size_t column) const {
        const std::size_t place = row_start(row) + column;
        if (place >= row_ends_[row]) return {};
        const auto kind = static_cast<field_value::type>(kinds_[place]);
        const std::uint64_t payload = payload_[place];
        if (kind == field_value::type::text)
            return {kind, 0,
                    std::string_view(text_.data() + (payload >> 32), payload & 0xffffffffu)};
        return {kind, std::bit_cast<double>(payload), {}};
    }
    // A copy of a row of another table at the end; its cells beyond this width are left out.
    void append_row_of(const table_cells& other, std::size_t row);
    // Gives back room reserved and left unused; nothing is copied.
    void shrink_to_fit();

  private:
    std::size_t row_start(std::size_t row) const { return row ? row_ends_[row - 1] : 0; }

    std::size_t width_ = 0;
    plain_array<std::size_t> row_ends_;  // where each row's cells end
    plain_array<std::uint8_t> kinds_;
    plain_array<std::uint64_t> payload_;  // the number's bits, or text offset << 32 | length
    plain_array<char> text_;
};

// One table or worksheet with its rows in cells.
struct cell_table {
    std::string name;
    std::vector<std::string> field_names;
    table_cells cells;  // as wide as field_names
};

// The first columns of a table.
table_cells narrowed(const table_cells& cells, std::size_t width);

// The same rows in the form the readers' callers know, and back (a row shorter than the table
// reads as null in its missing cells).
cell_table cell_table_of(const table_data& table);
std::vector<std::vector<field_value>> rows_of(const table_cells& cells);
field_value value_of(const cell_view& cell);
cell_view view_of(const field_value& value);
