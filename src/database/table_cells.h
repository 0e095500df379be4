#pragma once
// The rows of one table in one flat block: a kind byte and 8 bytes per cell (the number, or where
// the text lies in one text buffer), with no allocation per row or per value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/field_value.h"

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
    std::size_t row_count() const { return width_ ? kinds_.size() / width_ : 0; }
    // Room for that many rows; only a hint.
    void reserve_rows(std::size_t rows);
    void reserve_text(std::size_t bytes) { text_.reserve(bytes); }
    // A row of null cells at the end.
    void add_row();
    void remove_last_row();
    // Cells of the last row, columns counted from 0. false when the text no longer fits.
    bool set(std::size_t column, const cell_view& value);
    cell_view at(std::size_t row, std::size_t column) const;
    // A copy of a row of another table at the end; its cells beyond this width are left out.
    void append_row_of(const table_cells& other, std::size_t row);
    // Gives back room reserved and left unused where it is more than the room used: copying
    // costs more than the rest wastes.
    void shrink_to_fit();

  private:
    std::size_t width_ = 0;
    std::vector<std::uint8_t> kinds_;
    std::vector<std::uint64_t> payload_;  // the number's bits, or text offset << 32 | length
    std::string text_;
};

// One table or worksheet with its rows in cells.
struct cell_table {
    std::string name;
    std::vector<std::string> field_names;
    table_cells cells;  // as wide as field_names
};

// The first columns of a table.
table_cells narrowed(const table_cells& cells, std::size_t width);

// The same rows in the form the readers' callers know, and back.
table_cells cells_of(const table_data& table);
std::vector<std::vector<field_value>> rows_of(const table_cells& cells);
field_value value_of(const cell_view& cell);
cell_view view_of(const field_value& value);
