#include "platform/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The power of ten just above the first significant digit of a decimal number ("12.5" 2, "0.05"
// -1, "3e4" 5): positive for a number too large for a double, else it is too small.
long long decimal_scale(std::string_view number) {
    const size_t e = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return 0;
    long long scale = first < point ? static_cast<long long>(point - first)
                                    : -static_cast<long long>(first - point - 1);
    if (e < number.size()) {
        std::string_view exponent = number.substr(e + 1);
        if (exponent.starts_with('+')) exponent.remove_prefix(1);
        // Far beyond any double and far from overflowing the sum.
        constexpr long long far = 1LL << 40;
        long long power = 0;
        if (std::from_chars(exponent.data(), exponent.data() + exponent.size(), power).ec !=
            std::errc{})
            power = exponent.starts_with('-') ? -far : far;
        scale += std::clamp(power, -far, far);
    }
    return scale;
}

}  // namespace

double text_value(std::string_view text) {
    // The longest leading decimal number: blanks, sign, digits, fraction, exponent. It is read
    // with a point whatever the process locale says.
    size_t end = 0;
    const auto digits = [&] {
        const size_t start = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return end > start;
    };
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    const bool negative = end < text.size() && text[end] == '-';
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t start = end;
    bool any = digits();
    if (end < text.size() && text[end] == '.') {
        ++end;
        any = digits() || any;
    }
    if (!any) return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        const size_t mantissa_end = end++;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        if (!digits()) end = mantissa_end;
    }
    const std::string_view number = text.substr(start, end - start);
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
        std::errc::result_out_of_range)
        value = decimal_scale(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

int32_t truncate_to_int32(double value) {
    if (std::isnan(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (truncated <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(truncated);
}

int32_t text_number(std::string_view text) { return truncate_to_int32(text_value(text)); }
