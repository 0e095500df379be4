/*
 * Turns numbers, OLE Automation dates and field values into the text every reader shows. The
 * buffer forms write into a caller's array of value_text_capacity chars and return a view of it;
 * the string forms wrap them with a buffer on the stack. Dates are split into whole days and
 * rounded seconds, and the days are turned into a civil date counted from 1970-01-01.
 */
#include "database/field_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::string_view number_text(double value, char* buffer) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    // printf's "%.15G" in the C locale; the process locale (set by Qt from the environment)
    // would put its own decimal separator in.
    const auto written =
        std::to_chars(buffer, buffer + value_text_capacity, value, std::chars_format::general, 15);
    // to_chars writes a lower-case exponent; upper-casing it gives the %G form, e.g. 1e+20 becomes
    // 1E+20.
    std::replace(buffer, written.ptr, 'e', 'E');
    return {buffer, static_cast<std::size_t>(written.ptr - buffer)};
}

std::string number_text(double value) {
    char buffer[value_text_capacity];
    return std::string(number_text(value, buffer));
}

namespace {

// Days from 0001-03-01 based civil calendar (Howard Hinnant's algorithm), proleptic Gregorian.
void civil_from_days(long long z, int& year, unsigned& month, unsigned& day) {
    z += 719468;
    // Floor division, so a negative day count falls in the earlier 400-year era.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    // The computed year starts in March; its months 10 and 11 are January and February, which
    // belong to the next year, hence the +1 below.
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (month <= 2));
}

constexpr double first_ole_date = -657434.0;  // 0100-01-01
constexpr double last_ole_date = 2958465.0;   // 9999-12-31 (plus the day's time)
constexpr long long ole_epoch_days = -25569;  // 1899-12-30 counted from 1970-01-01

// Zero-padded decimal digits, written from the right.
char* put_digits(char* at, unsigned value, int width) {
    // Digits beyond the width are dropped: put_digits(at, 123, 2) writes 23.
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
    return at + width;
}

char* put_time(char* at, long long seconds) {
    // Hours are not reduced modulo 24; ole_date_text passes fewer than 86400 seconds, so hours run
    // 00 to 23.
    at = put_digits(at, static_cast<unsigned>(seconds / 3600), 2);
    *at++ = ':';
    at = put_digits(at, static_cast<unsigned>(seconds / 60 % 60), 2);
    *at++ = ':';
    return put_digits(at, static_cast<unsigned>(seconds % 60), 2);
}

}  // namespace

std::string_view ole_date_text(double ole_date, char* buffer) {
    // The negated test also sends NaN to the number text.
    if (!(ole_date >= first_ole_date && ole_date < last_ole_date + 1))
        return number_text(ole_date, buffer);
    const double whole = std::trunc(ole_date);
    // Before the epoch the fraction still counts forward, so -1.25 gives 1899-12-29 06:00:00.
    const double fraction = std::fabs(ole_date - whole);
    // Rounded to the nearest second: 0.99999999 of a day is 86399.9991 seconds, which rounds to
    // 86400.
    long long seconds = std::llround(fraction * 86400.0);
    long long days = static_cast<long long>(whole);
    if (seconds >= 86400) {  // rounding reached the next midnight
        seconds -= 86400;
        days += ole_date < 0 ? -1 : 1;
    }
    // A time alone on 1899-12-30 prints without its date, e.g. 0.5 gives 12:00:00; 0 itself prints
    // the date 1899-12-30.
    if (days == 0 && seconds != 0)
        return {buffer, static_cast<std::size_t>(put_time(buffer, seconds) - buffer)};
    int year;
    unsigned month, day;
    civil_from_days(days + ole_epoch_days, year, month, day);
    // Rounding up the last second of 9999 reaches year 10000.
    char* at = put_digits(buffer, static_cast<unsigned>(year), year >= 10000 ? 5 : 4);
    *at++ = '-';
    at = put_digits(at, month, 2);
    *at++ = '-';
    at = put_digits(at, day, 2);
    // Midnight prints the date alone.
    if (seconds != 0) {
        *at++ = ' ';
        at = put_time(at, seconds);
    }
    return {buffer, static_cast<std::size_t>(at - buffer)};
}

std::string ole_date_text(double ole_date) {
    char buffer[value_text_capacity];
    return std::string(ole_date_text(ole_date, buffer));
}

std::string field_value_text(const field_value& value) {
    switch (value.kind) {
        case field_value::type::null:
            return {};
        case field_value::type::text:
            return value.text;
        case field_value::type::number:
            return number_text(value.number);
        case field_value::type::date_time:
            return ole_date_text(value.number);
        case field_value::type::boolean:
            // Any nonzero number gives True.
            return value.number != 0 ? "True" : "False";
    }
    // Reached only for a kind outside the enumeration.
    return {};
}
