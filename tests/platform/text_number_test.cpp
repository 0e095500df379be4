/*
 * Tests text_value and text_number. text_value reads the leading decimal number of a string with a
 * point as separator in any locale, overflowing to infinity and underflowing to zero. text_number
 * truncates that value toward zero and clamps it to the 32-bit signed range.
 */
#include "platform/text_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(text_number, the_leading_decimal_number_with_a_point_in_every_locale) {
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    // Text after the number is ignored, an exponent with no digits is dropped, and text without
    // leading digits, including hexadecimal and inf, gives 0. "0.01e310" lands at 1e308 because
    // the mantissa and exponent are combined, not the exponent alone.
    const std::pair<std::string, double> cases[] = {
        {"1.5", 1.5},
        {" \t-2.5e1px", -25},
        {"+.5", 0.5},
        {"5.", 5},
        {"1,5", 1},  // a comma ends the number, also where the locale writes one
        {"1e", 1},
        {"1e+", 1},
        {"2E-2", 0.02},
        {"e5", 0},
        {".", 0},
        {"-", 0},
        {"", 0},
        {"0x10", 0},
        {"inf", 0},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {huge, infinity},
        {"0.01e310", 1e308},
        {"1e-400", 0},
        {tiny, 0},
        {"1e99999999999999999999999", infinity},
        {"1e-99999999999999999999999", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(text_value(text), value) << text;
}

TEST(text_number, truncated_toward_zero_within_32_bits) {
    EXPECT_EQ(text_number("-7.9"), -7);
    EXPECT_EQ(text_number("1e400"), 2147483647);
    EXPECT_EQ(text_number("-1e400"), -2147483647 - 1);
    EXPECT_EQ(text_number("2147483647.9"), 2147483647);
}
