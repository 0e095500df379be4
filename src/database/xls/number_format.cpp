#include "database/xls/number_format.h"

namespace xls {

namespace {

bool is_date_letter(char c) {
    switch (c) {
        case 'y':
        case 'Y':
        case 'm':
        case 'M':
        case 'd':
        case 'D':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            return false;
    }
}

// "[h]", "[hh]", "[mm]", "[ss]": elapsed hours, minutes or seconds.
bool is_elapsed_time(std::string_view inside) {
    if (inside.empty()) return false;
    const char first = inside[0] | 0x20;
    if (first != 'h' && first != 'm' && first != 's') return false;
    for (const char c : inside)
        if ((c | 0x20) != first) return false;
    return true;
}

}  // namespace

bool is_builtin_date_format(unsigned id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool is_date_format_code(std::string_view code) {
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // an escaped character, a padding width or a fill character: all literal
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            if (is_elapsed_time(code.substr(i + 1, close - i - 1))) return true;
            i = close;
        } else if (is_date_letter(c)) {
            return true;
        }
    }
    return false;
}

double ole_date_from_serial(double serial, bool date1904) {
    if (serial >= 0 && serial < 1) return serial;
    if (date1904) return serial + 1462;
    // From serial 60 on the numbers agree; 60 is the fake 1900-02-29 and so reads as 1900-02-28.
    if (serial >= 60) return serial;
    return serial + 1;
}

}  // namespace xls
