#include "database/field_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

std::string number_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    // printf's "%.15G" in the C locale; the process locale (set by Qt from the environment)
    // would put its own decimal separator in.
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::replace(buffer, written.ptr, 'e', 'E');
    return std::string(buffer, written.ptr);
}

namespace {

// Days from 0001-03-01 based civil calendar (Howard Hinnant's algorithm), proleptic Gregorian.
void civil_from_days(long long z, int& year, unsigned& month, unsigned& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (month <= 2));
}

constexpr double first_ole_date = -657434.0;  // 0100-01-01
constexpr double last_ole_date = 2958465.0;   // 9999-12-31 (plus the day's time)
constexpr long long ole_epoch_days = -25569;  // 1899-12-30 counted from 1970-01-01

}  // namespace

std::string ole_date_text(double ole_date) {
    if (!(ole_date >= first_ole_date && ole_date < last_ole_date + 1)) return number_text(ole_date);
    const double whole = std::trunc(ole_date);
    const double fraction = std::fabs(ole_date - whole);
    long long seconds = std::llround(fraction * 86400.0);
    long long days = static_cast<long long>(whole);
    if (seconds >= 86400) {  // rounding reached the next midnight
        seconds -= 86400;
        days += ole_date < 0 ? -1 : 1;
    }
    char buffer[40];
    const int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
              second = static_cast<int>(seconds % 60);
    if (days == 0 && seconds != 0) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
        return buffer;
    }
    int year;
    unsigned month, day;
    civil_from_days(days + ole_epoch_days, year, month, day);
    if (seconds == 0)
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", year, month, day);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", year, month, day,
                      hour, minute, second);
    return buffer;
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
            return value.number != 0 ? "True" : "False";
    }
    return {};
}
