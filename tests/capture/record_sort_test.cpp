#include "capture/photo/record_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/field_value.h"

namespace {

std::vector<std::string> sorted_texts(const std::vector<std::string>& texts, sort_key_type type,
                                      bool ascending) {
    std::vector<std::string> result;
    for (std::size_t row : sorted_rows(texts, type, ascending)) result.push_back(texts[row]);
    return result;
}

}  // namespace

TEST(record_sort, orders_a_column_by_its_sort_type) {
    using strings = std::vector<std::string>;
    const struct {
        sort_key_type type;
        bool ascending;
        strings texts, expected;
    } cases[] = {
        {sort_key_type::number, true, {"10", "9", "100"}, {"9", "10", "100"}},
        {sort_key_type::number, false, {"10", "9", "100"}, {"100", "10", "9"}},
        {sort_key_type::text, true, {"10", "9", "100"}, {"10", "100", "9"}},
        {sort_key_type::text, false, {"10", "9", "100"}, {"9", "100", "10"}},
        // Latin before Chinese names by pinyin (li, wang, zhang); lower case before upper case.
        {sort_key_type::text,
         true,
         {"张三", "ABC", "王五", "abc", "李四"},
         {"abc", "ABC", "李四", "王五", "张三"}},
        // Blanks, signs, fractions and non-numbers by their leading integer (none: 0).
        {sort_key_type::number,
         true,
         {"", "-3", "abc", "2.9", " 7", "2"},
         {"-3", "", "abc", "2.9", "2", " 7"}},
        {sort_key_type::number,
         true,
         {"99999999999", "2147483647", "-99999999999", "-2147483648"},
         {"-99999999999", "-2147483648", "99999999999", "2147483647"}},
        // Before 1899-12-30 the time of day still counts forward: 6 o'clock before 18 o'clock.
        {sort_key_type::date,
         true,
         {"1899-12-29 18:00:00", "1899-12-29 06:00:00", "1899-12-29", "1899-12-28 23:00:00",
          "1899-12-30", "12:00:00"},
         {"1899-12-28 23:00:00", "1899-12-29", "1899-12-29 06:00:00", "1899-12-29 18:00:00",
          "1899-12-30", "12:00:00"}},
        {sort_key_type::date,
         true,
         {"2024-05-01", "1998-12-31 23:59:59", "2024/5/1 08:30", "0100-01-01", "9999-12-31"},
         {"0100-01-01", "1998-12-31 23:59:59", "2024-05-01", "2024/5/1 08:30", "9999-12-31"}},
        // Out of range dates show as numbers; clamped, each pair is level and keeps its order.
        {sort_key_type::date,
         true,
         {"3000000", "-700000", "2958466", "-657435", "2000-01-01"},
         {"-700000", "-657435", "2000-01-01", "3000000", "2958466"}},
        {sort_key_type::date,
         false,
         {"3000000", "-700000", "2958466", "-657435", "2000-01-01"},
         {"3000000", "2958466", "2000-01-01", "-700000", "-657435"}},
        // Texts that are no date count as 1899-12-30 at midnight.
        {sort_key_type::date,
         true,
         {"1900-01-01", "", "2024-02-30", "abc", "1899-12-29"},
         {"1899-12-29", "", "2024-02-30", "abc", "1900-01-01"}},
        {sort_key_type::text, true, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sorted_texts(c.texts, c.type, c.ascending), c.expected)
            << "type " << static_cast<int>(c.type) << (c.ascending ? " ascending" : " descending")
            << ", first text " << (c.texts.empty() ? "(none)" : c.texts.front());
        // The pairwise comparison agrees with the order of the sort.
        for (std::size_t i = 1; i < c.expected.size(); ++i)
            EXPECT_LE(compare_sort_keys(c.expected[i - 1], c.expected[i], c.type, c.ascending), 0)
                << c.expected[i - 1] << " / " << c.expected[i];
    }
}

TEST(record_sort, texts_follow_the_chinese_locale) {
    // Digits, Latin, other scripts, then Han by pinyin (li, wang, zhang, zhu). A hyphen or an
    // apostrophe weighs least of all, less than case; a blank keeps its weight.
    const std::vector<std::string> expected = {
        "10",    "100",        "9",           "abc",        "ABC",      "coo",  "co-op",
        "co'op", "coop",       "Co-op",       "Coop",       "cooper",   "Lee",  "Li Wei",
        "Lia",   "Liam Oakes", "Liam O'Neil", "Liam ONeil", "Liam Orr", "Lucy", "Анна",
        "李四",  "王五",       "张三",        "诸葛明"};
    const std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(sorted_texts(reversed, sort_key_type::text, true), expected);
    EXPECT_EQ(sorted_texts(expected, sort_key_type::text, false), reversed);
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT(compare_texts(expected[i - 1], expected[i]), 0)
            << expected[i - 1] << " / " << expected[i];
}

TEST(record_sort, equal_keys_keep_the_present_order_in_both_directions) {
    const std::vector<std::string> texts = {"b", "a", "b", "a", "b"};
    EXPECT_EQ(sorted_rows(texts, sort_key_type::text, true),
              (std::vector<std::size_t>{1, 3, 0, 2, 4}));
    EXPECT_EQ(sorted_rows(texts, sort_key_type::text, false),
              (std::vector<std::size_t>{0, 2, 4, 1, 3}));
    EXPECT_EQ(sorted_rows({"1.9", "1", "1abc"}, sort_key_type::number, true),
              (std::vector<std::size_t>{0, 1, 2}));
}

TEST(record_sort, compares_date_times_clamped_and_on_a_straight_line) {
    const struct {
        double first, second;
        int expected;
    } cases[] = {
        {-1.25, -1.75, -1},  // 29 December 6 o'clock before 18 o'clock
        {-1.25, -0.75, -1},  // -0.75 is 30 December at 18 o'clock
        {-2.0, -1.99, -1},
        {0.5, -0.5, 0},             // both 30 December at noon
        {2958465.0, 2958465.5, 0},  // after 9999-12-31 at midnight: level
        {3e6, 1e300, 0},
        {-657434.0, -657435.0, 0},  // before 0100-01-01: level
        {-1e300, -657434.5, 0},
        {-657433.0, -657434.0, 1},
        {2958464.5, 2958465.0, -1},
        {45000.0, 45000.0, 0},
        {45001.0, 45000.99, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_date_times(c.first, c.second), c.expected)
            << c.first << " / " << c.second;
}

TEST(record_sort, reads_the_date_texts_the_record_list_shows) {
    const double dates[] = {0,       0.25,     -1.25,     -1.75,   -1,        45413.5,
                            36525.0, -657434., 2958465.5, -700000, 3000000.25};
    for (double date : dates) {
        const std::string text = ole_date_text(date);
        EXPECT_DOUBLE_EQ(text_date_time(text), date) << text;
    }
}

TEST(record_sort, sort_types_and_the_alternating_direction) {
    EXPECT_EQ(sort_key_type_of(0), sort_key_type::number);
    EXPECT_EQ(sort_key_type_of(1), sort_key_type::text);
    EXPECT_EQ(sort_key_type_of(2), sort_key_type::date);
    EXPECT_EQ(sort_key_type_of(3), sort_key_type::text);
    EXPECT_EQ(sort_key_type_of(-1), sort_key_type::text);

    int toggle = 0;  // as the program starts
    std::vector<int> directions;
    for (int click = 0; click < 4; ++click) directions.push_back(toggle = next_sort_toggle(toggle));
    EXPECT_EQ(directions, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(next_sort_toggle(7), 0);  // only the lowest bit counts
}
