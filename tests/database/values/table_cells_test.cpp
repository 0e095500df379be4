#include "database/table_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

field_value text(const char* value) { return field_value::of_text(value); }

}  // namespace

// Every kind comes back as it went in, texts from one buffer; rows wider than the table lose
// their last cells, shorter ones hold only their own and read as null past them.
TEST(table_cells, keep_every_kind_and_pad_short_rows) {
    const table_data table{"t",
                           {"a", "b", "c"},
                           {{field_value::of_number(-0.5), text("张三"), text("")},
                            {field_value::of_date_time(39858.25), field_value::of_boolean(true)},
                            {},
                            {field_value::of_number(std::numeric_limits<double>::quiet_NaN()),
                             field_value{}, text("x"), text("dropped")}}};
    const table_cells cells = cell_table_of(table).cells;
    ASSERT_EQ(cells.width(), 3u);
    ASSERT_EQ(cells.row_count(), 4u);
    const auto rows = rows_of(cells);
    const std::vector<std::vector<field_value>> expected = {
        {field_value::of_number(-0.5), text("张三"), text("")},
        {field_value::of_date_time(39858.25), field_value::of_boolean(true)},
        {},
        {field_value::of_number(0), field_value{}, text("x")}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), expected[r].size()) << r;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            EXPECT_EQ(rows[r][c].kind, expected[r][c].kind) << r << c;
            EXPECT_EQ(rows[r][c].text, expected[r][c].text) << r << c;
            if (r != 3) {
                EXPECT_EQ(rows[r][c].number, expected[r][c].number) << r << c;
            }
        }
    }
    EXPECT_TRUE(std::isnan(cells.at(3, 0).number));
    EXPECT_EQ(cells.at(0, 1).text, "张三");
    EXPECT_EQ(cells.at(1, 2).kind, field_value::type::null);
    EXPECT_EQ(cells.at(2, 0).kind, field_value::type::null);
}

// A short row grows as values are set past its end; nulls there take no room.
TEST(table_cells, short_rows_grow_to_their_last_value) {
    table_cells cells(4);
    cells.add_row(0);
    cells.set(3, {});
    EXPECT_EQ(cells.row_length(0), 0u);
    cells.set(2, {field_value::type::number, 5, {}});
    cells.add_row(1);
    cells.set(0, {field_value::type::text, 0, "a"});
    EXPECT_EQ(cells.row_length(0), 3u);
    EXPECT_EQ(cells.row_length(1), 1u);
    EXPECT_EQ(cells.at(0, 0).kind, field_value::type::null);
    EXPECT_EQ(cells.at(0, 2).number, 5);
    EXPECT_EQ(cells.at(0, 3).kind, field_value::type::null);
    EXPECT_EQ(cells.at(1, 0).text, "a");
    EXPECT_EQ(cells.at(1, 3).kind, field_value::type::null);
    cells.remove_last_row();
    cells.add_row();
    EXPECT_EQ(cells.row_length(1), 4u);
    EXPECT_EQ(cells.at(1, 0).kind, field_value::type::null);
}

TEST(table_cells, narrowing_and_appending_copy_the_texts) {
    table_cells cells(2);
    cells.add_row();
    cells.set(0, {field_value::type::text, 0, "left"});
    cells.set(1, {field_value::type::text, 0, "right"});
    cells.add_row();
    cells.set(1, {field_value::type::number, 7, {}});
    cells.remove_last_row();
    EXPECT_EQ(cells.row_count(), 1u);

    const table_cells narrow = narrowed(cells, 1);
    ASSERT_EQ(narrow.row_count(), 1u);
    EXPECT_EQ(narrow.at(0, 0).text, "left");

    table_cells wide(3);
    wide.append_row_of(cells, 0);
    EXPECT_EQ(wide.at(0, 1).text, "right");
    EXPECT_EQ(wide.at(0, 2).kind, field_value::type::null);
    // A cell past the width is not stored.
    EXPECT_TRUE(wide.set(5, {field_value::type::number, 1, {}}));
}

// Values survive growth far past the first room, trimming, and a move, which leaves the source
// empty and usable.
TEST(plain_array, keeps_its_values_through_growth_trimming_and_moves) {
    plain_array<std::uint32_t> values;
    for (std::uint32_t i = 0; i < 300000; ++i) values.push_back(i);
    values.resize(300005, 7);
    values.resize(200000);
    values.shrink_to_fit();
    EXPECT_EQ(values.capacity(), 200000u);
    plain_array<std::uint32_t> moved = std::move(values);
    EXPECT_EQ(values.size(), 0u);
    values.append(moved.data(), 3);
    ASSERT_EQ(moved.size(), 200000u);
    for (std::uint32_t i = 0; i < moved.size(); ++i) ASSERT_EQ(moved[i], i);
    EXPECT_EQ(values.back(), 2u);
}
