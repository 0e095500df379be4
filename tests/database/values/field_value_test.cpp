#include "database/field_value.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

TEST(field_value, numbers_without_needless_zeros) {
    const std::pair<double, const char*> cases[] = {
        {5, "5"},
        {-5, "-5"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},
        {20000, "20000"},
        {-0.0, "0"},
        {1e20, "1E+20"},
        {123456789012345, "123456789012345"},
        {1.25e-7, "1.25E-07"},
        {2147483648.0, "2147483648"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text) << value;
}

namespace {

// printf's "%.15G" in the C locale, whatever locale the process runs in.
std::string printf_15g(double value) {
    const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(c_locale);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    uselocale(previous);
    freelocale(c_locale);
    return buffer;
}

}  // namespace

TEST(field_value, numbers_as_printf_15g_in_the_c_locale) {
    std::vector<double> values = {
        1, 7, -7, 10, 100, 123456789, 2147483647, 123.456, 0.1, 0.5, 1.0 / 3, -2.0 / 3,
        // where the exponent form begins, and rounding that reaches it
        1e14, 1e15, 1e16, -1e15, 1e21, 999999999999999.0, 999999999999999.4, 999999999999999.5,
        9999999999999999.0, 12345678901234567890.0, 1e100, 1e308, DBL_MAX, -DBL_MAX,
        // small ones, down to the denormals
        1e-4, 1e-5, 0.0001234, 0.00009999999999999999, 0.000123456789012345678, 1.5e-300, DBL_MIN,
        DBL_TRUE_MIN};
    std::mt19937_64 random(8);
    for (int i = 0; i < 20000; ++i) {
        const double any = std::bit_cast<double>(random());
        if (std::isfinite(any) && any != 0) values.push_back(any);
        // Ordinary magnitudes, where rounding to 15 digits and the switch to exponents happen.
        const double scaled = std::ldexp(static_cast<double>(random() >> 11), -53) *
                              std::pow(10.0, static_cast<int>(random() % 40) - 20);
        if (scaled != 0) values.push_back(i % 2 ? scaled : -scaled);
    }
    for (const double value : values) ASSERT_EQ(number_text(value), printf_15g(value)) << value;
}

TEST(field_value, ole_dates_as_date_time_or_both) {
    const std::pair<double, const char*> cases[] = {
        {39858.0, "2009-02-14"},
        {39858.0 + 14.5 / 24, "2009-02-14 14:30:00"},
        {0.0, "1899-12-30"},
        {0.25, "06:00:00"},              // the day part alone is 1899-12-30: a time
        {-1.25, "1899-12-29 06:00:00"},  // before 1899-12-30 the fraction counts forward
        {-1.0, "1899-12-29"},
        {2.0, "1900-01-01"},
        {60.0, "1900-02-28"},  // no 1900-02-29 among OLE dates
        {39507.0, "2008-02-29"},
        {2958465.0, "9999-12-31"},
        {2958465.999988426, "9999-12-31 23:59:59"},
        {-657434.0, "0100-01-01"},
        {-328717.5, "0999-12-31 12:00:00"},
        {39858.0 + 86399.9 / 86400, "2009-02-15"},  // rounds up to the next midnight
        {2958466.0, "2958466"},                     // past year 9999: the number
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ole_date_text(value), text) << value;
}

// The digits are written by hand: the same text as the printf forms, also where rounding the last
// second of year 9999 reaches a fifth digit, and in the buffer form.
TEST(field_value, ole_date_digits_match_the_printf_forms) {
    EXPECT_EQ(ole_date_text(2958465.0 + 86399.9 / 86400), "10000-01-01");
    std::mt19937_64 random(13);
    for (int i = 0; i < 20000; ++i) {
        const double date = -657434.0 + std::ldexp(static_cast<double>(random() >> 11), -53) *
                                            (2958466.0 + 657434.0);
        const double whole = std::trunc(date);
        long long seconds = std::llround(std::fabs(date - whole) * 86400.0);
        if (seconds >= 86400 || (whole == 0 && seconds != 0)) continue;  // cases above
        const std::string day = ole_date_text(whole);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%s %02lld:%02lld:%02lld", day.c_str(),
                      seconds / 3600, seconds / 60 % 60, seconds % 60);
        ASSERT_EQ(ole_date_text(date), seconds ? expected : day) << date;
        char buffer[value_text_capacity];
        ASSERT_EQ(ole_date_text(date, buffer), ole_date_text(date)) << date;
    }
}

TEST(field_value, one_conversion_for_every_kind) {
    EXPECT_EQ(field_value_text(field_value{}), "");
    EXPECT_EQ(field_value_text(field_value::of_text("")), "");
    EXPECT_EQ(field_value_text(field_value::of_text("张三")), "张三");
    EXPECT_EQ(field_value_text(field_value::of_number(7)), "7");
    EXPECT_EQ(field_value_text(field_value::of_date_time(39858.0)), "2009-02-14");
    EXPECT_EQ(field_value_text(field_value::of_boolean(true)), "True");
    EXPECT_EQ(field_value_text(field_value::of_boolean(false)), "False");
}
