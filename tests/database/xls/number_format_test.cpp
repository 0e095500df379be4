/*
 * Checks three steps in reading spreadsheet number formats. Format code text is sorted into date
 * and non-date codes. Built-in format ids are sorted the same way. Serial numbers from either date
 * system are turned into OLE dates. Results are checked through ole_date_text, so they read as the
 * query layer shows them.
 */
#include "database/xls/number_format.h"

#include <gtest/gtest.h>

#include "database/field_value.h"

namespace {

struct format_case {
    const char* code;
    bool date;
};

// Letters inside quotes, after a backslash, after '_' or '*', or inside brackets such as colours,
// locales and conditions do not count as date letters, while [h], [mm] and [ss] do; an unclosed
// quote or bracket keeps its y from counting.
TEST(XlsNumberFormat, TellsDateCodesFromNumberCodes) {
    const format_case cases[] = {
        {"yyyy-mm-dd", true},
        {"yyyy\"年\"m\"月\"d\"日\"", true},
        {"[$-804]yyyy\"年\"m\"月\"", true},
        {"[DBNum1][$-804]m\"月\"d\"日\"", true},
        {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", true},
        {"m/d/yy h:mm", true},
        {"[$-409]h:mm AM/PM", true},
        {"HH:MM:SS", true},
        {"[h]:mm:ss", true},
        {"[mm]:ss", true},
        {"[ss]", true},
        {"[Red][h]", true},
        {"hh\\hmm\\m", true},
        {"0.00\"元\"", false},
        {"[Red]0", false},
        {"[Red]0;[Blue]-0", false},
        {"\"Day \"0", false},
        {"\\d0", false},
        {"_y0", false},  // padding as wide as a "y"
        {"*d0", false},  // "d" as the fill character
        {"#,##0.00_);[Red](#,##0.00)", false},
        {"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", false},
        {"[>=100]0;0", false},
        {"0.00E+00", false},
        {"General", false},
        {"G/通用格式", false},
        {"@", false},
        {"", false},
        {"\"unclosed y", false},
        {"[unclosed y", false},
    };
    for (const auto& c : cases) EXPECT_EQ(xls::is_date_format_code(c.code), c.date) << c.code;
}

// Ids 0 to 199 are checked against four date ranges: 14–22, 27–36, 45–47 and 50–58.
TEST(XlsNumberFormat, KnowsTheBuiltInDateFormats) {
    for (unsigned id = 0; id < 200; ++id) {
        const bool date = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                          (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
        EXPECT_EQ(xls::is_builtin_date_format(id), date) << id;
    }
}

struct serial_case {
    double serial;
    bool date1904;
    const char* text;  // the OLE date as the connection layer shows it
};

// In the 1900 system, serial 1 is 1900-01-01 and 59 is 1900-02-28. Serial 60 also reads as
// 1900-02-28, and from 61 on the dates run on. In the 1904 system, serial 1 is 1904-01-02. A
// serial below 1 reads as a time alone in both systems.
TEST(XlsNumberFormat, TurnsExcelSerialsIntoOleDates) {
    const serial_case cases[] = {
        {0.5, false, "12:00:00"},  // a time alone
        {0.75, true, "18:00:00"},  // also in the 1904 system
        {1, false, "1900-01-01"},
        {31, false, "1900-01-31"},
        {59, false, "1900-02-28"},
        {59.5, false, "1900-02-28 12:00:00"},
        {60, false, "1900-02-28"},  // Excel's 1900-02-29, a day that never was
        {60.25, false, "1900-02-28 06:00:00"},
        {61, false, "1900-03-01"},
        {39858.604166666664, false, "2009-02-14 14:30:00"},
        {2958465, false, "9999-12-31"},
        {1, true, "1904-01-02"},
        {38000.25, true, "2008-01-15 06:00:00"},
        {2957003, true, "9999-12-31"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ole_date_text(xls::ole_date_from_serial(c.serial, c.date1904)), c.text)
            << c.serial << (c.date1904 ? " (1904)" : "");
}

}  // namespace
