#include "platform/text_number.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

double text_value(std::string_view text) {
    // The longest leading decimal number: blanks, sign, digits, fraction, exponent.
    size_t end = 0;
    const auto digits = [&] {
        const size_t start = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return end > start;
    };
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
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
    return std::strtod(std::string(text.substr(0, end)).c_str(), nullptr);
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
