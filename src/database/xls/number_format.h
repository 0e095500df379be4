#pragma once
// Which number formats show a date or time, and Excel's day numbers as OLE Automation dates.

#include <string_view>

namespace xls {

// The built-in formats 14-22, 27-36, 45-47 and 50-58 (the last groups are the Far-East ones).
bool is_builtin_date_format(unsigned id);

// A format code (UTF-8) is a date or time format when, outside quoted text, escaped characters
// and [bracketed] parts, it uses y, m, d, h or s; the elapsed-time brackets [h], [mm], [ss]
// count as time.
bool is_date_format_code(std::string_view code);

// An Excel day number (serial) as an OLE Automation date. In the 1900 system Excel counts a
// 1900-02-29 that never was (serial 60): serials 1 to 59 are one day behind OLE dates, 60 itself
// becomes 1900-02-28. In the 1904 system serial 0 is 1904-01-01. In both, a value below 1 is a
// time of day alone and stays as it is.
double ole_date_from_serial(double serial, bool date1904);

}  // namespace xls
