#include "database/field_value.h"

#include <gtest/gtest.h>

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

TEST(field_value, one_conversion_for_every_kind) {
    EXPECT_EQ(field_value_text(field_value{}), "");
    EXPECT_EQ(field_value_text(field_value::of_text("")), "");
    EXPECT_EQ(field_value_text(field_value::of_text("张三")), "张三");
    EXPECT_EQ(field_value_text(field_value::of_number(7)), "7");
    EXPECT_EQ(field_value_text(field_value::of_date_time(39858.0)), "2009-02-14");
    EXPECT_EQ(field_value_text(field_value::of_boolean(true)), "True");
    EXPECT_EQ(field_value_text(field_value::of_boolean(false)), "False");
}
