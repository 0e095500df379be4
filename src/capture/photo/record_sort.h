#pragma once
// The record list's column sort: keys compared as numbers, texts or dates, in a direction that
// alternates with each sorting click. Cell texts are UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The sort types of the list's sort-type box, by item value; any other value sorts as text.
enum class sort_key_type { number = 0, text = 1, date = 2 };
sort_key_type sort_key_type_of(int item_value);

// The direction of the next sort from the last one (1 ascending, 0 descending); the program
// starts with 0, so the first sort is ascending.
int next_sort_toggle(int sort_toggle);

// Three-way comparisons: negative, 0 or positive as the first stands before, level with or
// after the second.
// The leading decimal integer of each text; a text without one counts as 0.
int compare_numbers(std::string_view first, std::string_view second);
// In the Chinese locale's order, case-sensitive: digits, Latin, other scripts, then Han by
// pinyin; a hyphen or an apostrophe weighs less than a difference of case.
int compare_texts(std::string_view first, std::string_view second);
// OLE Automation dates, each first clamped to 0100-01-01 .. 9999-12-31 at midnight; days before
// 1899-12-30 count their time of day forward, like every other day. Gives 1, -1 or 0.
int compare_date_times(double first, double second);

// The OLE Automation date of a date text the record list shows ("YYYY-MM-DD",
// "YYYY-MM-DD HH:MM:SS", "HH:MM:SS", or a plain number for dates out of the calendar's range);
// 0 (1899-12-30 at midnight) for any other text.
double text_date_time(std::string_view text);

int compare_sort_keys(std::string_view first, std::string_view second, sort_key_type type,
                      bool ascending);

// The row numbers of a column's texts (one a row, in the list's present order) in sorted order.
// Rows whose keys compare equal keep their present order.
std::vector<std::size_t> sorted_rows(const std::vector<std::string>& column_texts,
                                     sort_key_type type, bool ascending);
