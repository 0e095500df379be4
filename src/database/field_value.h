#pragma once
// A database value as the readers deliver it, and the one conversion of every value to text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct field_value {
    enum class type { null, text, number, date_time, boolean };
    type kind = type::null;
    std::string text;  // type::text, UTF-8
    double number =
        0;  // type::number; type::boolean (0 or 1); type::date_time (OLE Automation date)

    static field_value of_text(std::string value) { return {type::text, std::move(value), 0}; }
    static field_value of_number(double value) { return {type::number, {}, value}; }
    static field_value of_date_time(double ole_date) { return {type::date_time, {}, ole_date}; }
    static field_value of_boolean(bool value) { return {type::boolean, {}, value ? 1.0 : 0.0}; }
};

// One table or worksheet: its field names and its rows. A row is at most as wide as the field
// names; the cells it lacks at its end are null.
struct table_data {
    std::string name;
    std::vector<std::string> field_names;
    std::vector<std::vector<field_value>> rows;
};

// Numbers with at most 15 significant digits and no needless zeros ("5", "1.5", "1E+20").
std::string number_text(double value);

// The texts of numbers and dates written into a buffer of this many chars, which the returned
// text lies in: no allocation.
constexpr std::size_t value_text_capacity = 40;
std::string_view number_text(double value, char* buffer);
std::string_view ole_date_text(double ole_date, char* buffer);

// An OLE Automation date (days since 1899-12-30; before that day the fraction still counts
// forward from the day's midnight) as "YYYY-MM-DD", "HH:MM:SS" when the day part is 1899-12-30,
// or "YYYY-MM-DD HH:MM:SS" when it has both. Values outside years 100 to 9999 give the number.
std::string ole_date_text(double ole_date);

// The text every reader shows: a null and an empty text both give "", booleans "True"/"False".
std::string field_value_text(const field_value& value);
