/*
 * Tests the XLS reader against three kinds of input: the fixture workbooks, workbooks written by
 * make_workbooks.py, and byte-exact workbooks put together with the workbook_builder helpers. Each
 * test calls read_xls_workbook or read_xls_workbook_bytes and gets one table_data per worksheet.
 * Row 0 of the sheet becomes field_names, and every later row becomes an entry of rows. The checks
 * compare what describe and describe_row print, such as "number:1", "date:2009-03-12", "text:…",
 * "bool:True" or "null", so a failure shows the value that was actually read.
 */
#include "database/xls/xls_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/fixtures.h"
#include "workbook_builder.h"
#include "xls_test_support.h"

using namespace xls_test;

namespace {

using strings = std::vector<std::string>;

// A read failure adds a non-fatal failure carrying the reader's error and returns an empty list.
// The test then runs on to its own size assertions, which fail there instead of indexing into
// nothing.
std::vector<table_data> read_bytes(const std::string& file) {
    std::string error;
    auto tables = read_xls_workbook_bytes(file, &error);
    EXPECT_TRUE(tables) << error;
    return tables ? *tables : std::vector<table_data>{};
}

std::vector<table_data> read_file(const std::filesystem::path& path) {
    std::string error;
    auto tables = read_xls_workbook(path, &error);
    EXPECT_TRUE(tables) << error;
    return tables ? *tables : std::vector<table_data>{};
}

// One worksheet holding the given records, with the globals it needs.
std::string one_sheet(const std::string& records, const std::string& globals = {}) {
    // Wraps the records as the only worksheet, named "Sheet1", inside a BIFF8 stream and compound
    // file. globals goes into the workbook globals ahead of the sheet.
    return xls_file(biff8_stream(globals, {{"Sheet1", records}}));
}

// Column A of a one-column sheet whose row 0 is a header: the values below it.
strings column_a(const std::vector<table_data>& tables) {
    // Row indexes here are table rows, so the header never appears in the result. Any sheet count
    // other than one gives a single marker string, so the comparison fails with a readable
    // message.
    strings out;
    if (tables.size() != 1) return {"wrong number of sheets"};
    for (size_t row = 0; row < tables[0].rows.size(); ++row)
        out.push_back(describe(tables[0], row, 0));
    return out;
}

// ---- The shared fixtures --------------------------------------------------------------------

TEST(XlsReader, ReadsTheRosterExample) {
    REQUIRE_FIXTURE("例子.xls");
    const auto tables = read_file(fixture_path("例子.xls"));
    ASSERT_EQ(sheet_names(tables), (strings{"Sheet1", "Sheet2"}));
    const table_data& t = tables[0];
    EXPECT_EQ(t.field_names, (strings{"序号", "班级", "姓名", "性别", "出生日期"}));
    ASSERT_EQ(t.rows.size(), 30u);
    // Only an upper bound is asserted: a row may hold fewer values than there are fields.
    for (const auto& row : t.rows) ASSERT_LE(row.size(), 5u);
    EXPECT_EQ(describe_row(t, 0),
              (strings{"number:1", "text:高一(1)班", "text:张伟", "text:男", "date:2009-03-12"}));
    // A date-time cell, the custom 年月日 format, a date typed as text, a missing date.
    EXPECT_EQ(describe(t, 9, 4), "date:2009-02-14 14:30:00");
    EXPECT_EQ(describe_row(t, 20),
              (strings{"number:21", "text:高二:3班", "text:刘诗涵", "text:女", "date:2008-02-29"}));
    EXPECT_EQ(describe(t, 18, 4), "text:1899-12-29 06:00");
    EXPECT_EQ(describe_row(t, 28),
              (strings{"number:29", "text:高二:3班", "text:陈晨", "text:女", "null"}));
    EXPECT_EQ(describe(t, 29, 0), "number:5");
    EXPECT_EQ(describe(t, 29, 2), "text:刘强");
    // An empty sheet is a table without fields.
    EXPECT_TRUE(tables[1].field_names.empty());
    EXPECT_TRUE(tables[1].rows.empty());
}

TEST(XlsReader, NamesFieldsAsTheExcelDriverDoes) {
    REQUIRE_FIXTURE("fields-edge.xls");
    const auto tables = read_file(fixture_path("fields-edge.xls"));
    ASSERT_EQ(sheet_names(tables), (strings{"空白表头", "二十七列", "空格表头"}));
    // A blank header cell gives an empty name; the query side names it "F3".
    EXPECT_EQ(tables[0].field_names, (strings{"姓名", "班级", "", "序号"}));
    ASSERT_EQ(tables[0].rows.size(), 3u);
    EXPECT_EQ(describe(tables[0], 1, 2), "text:无表头列的值");
    EXPECT_EQ(describe(tables[0], 0, 2), "null");

    const table_data& wide = tables[1];
    ASSERT_EQ(wide.field_names.size(), 27u);
    EXPECT_EQ(wide.field_names[1], " 学号 ");  // kept as typed; trimming is not ours to do
    EXPECT_EQ(wide.field_names[26], "第27列AA");
    ASSERT_EQ(wide.rows.size(), 3u);
    EXPECT_EQ(describe(wide, 2, 26), "text:AA4");
    EXPECT_EQ(describe(wide, 0, 4), "date:2008-01-11");

    EXPECT_EQ(tables[2].field_names, (strings{"姓名", "   ", "序号"}));
    EXPECT_EQ(describe_row(tables[2], 1), (strings{"text:单雨萱", "null", "number:8"}));
}

TEST(XlsReader, PadsRaggedRowsWithNulls) {
    REQUIRE_FIXTURE("ragged.xls");
    const auto tables = read_file(fixture_path("ragged.xls"));
    ASSERT_EQ(sheet_names(tables), (strings{"Sheet1", "Sheet2", "Sheet3"}));
    EXPECT_EQ(tables[0].field_names, (strings{"a", "b", "c", ""}));
    ASSERT_EQ(tables[0].rows.size(), 4u);
    // Column D has an empty header yet still counts as a field, because row 3 holds "l" there.
    // That is why every row reads as four values.
    EXPECT_EQ(describe_row(tables[0], 1), (strings{"text:f", "null", "null", "null"}));
    EXPECT_EQ(describe_row(tables[0], 3), (strings{"text:k", "null", "null", "text:l"}));
}

TEST(XlsReader, KeepsFormulaResults) {
    REQUIRE_FIXTURE("namesdemo.xls");
    const auto tables = read_file(fixture_path("namesdemo.xls"));
    ASSERT_EQ(sheet_names(tables), (strings{"Sheet1", "Sheet2", "Sheet3", "Seamus O'Reilly"}));
    // Sheet1 has nothing but one value in A12: the header row is empty.
    EXPECT_EQ(tables[0].field_names, (strings{""}));
    // Wrapping the table in a one-element list lets column_a pass its one-sheet check. back() is
    // the last table row, which is sheet row A12.
    EXPECT_EQ(column_a({tables[0]}).back(), "number:42");
    const table_data& s3 = tables[2];
    ASSERT_EQ(s3.rows.size(), 26u);
    EXPECT_EQ(describe(s3, 2, 12), "number:4321");  // formula results
    EXPECT_EQ(describe(s3, 2, 13), "number:9876");
    EXPECT_EQ(describe(s3, 15, 0), "bool:True");
    EXPECT_EQ(describe(s3, 22, 0), "text:");
    EXPECT_EQ(describe(s3, 23, 0), "text:αβγδε");
    EXPECT_EQ(describe(s3, 24, 0), "date:2006-12-07");
    EXPECT_EQ(tables[3].field_names, (strings{"42"}));  // a number as a field name
    EXPECT_TRUE(tables[3].rows.empty());
}

TEST(XlsReader, ReadsTheBigRoster) {
    REQUIRE_FIXTURE("roster-big.xls");
    const auto tables = read_file(fixture_path("roster-big.xls"));
    ASSERT_EQ(tables.size(), 1u);
    const table_data& t = tables[0];
    EXPECT_EQ(t.field_names, (strings{"序号", "班级", "姓名", "性别", "出生日期"}));
    // Uses ASSERT inside the loop, so the first wrong row stops the test instead of reporting up
    // to 20000 failures. The row index is streamed for the date check.
    ASSERT_EQ(t.rows.size(), 20000u);
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const auto& row = t.rows[i];
        ASSERT_EQ(row.size(), 5u);
        ASSERT_EQ(row[0].kind, field_value::type::number);
        ASSERT_EQ(row[0].number, static_cast<double>(i + 1));
        ASSERT_EQ(row[2].kind, field_value::type::text);
        ASSERT_EQ(row[4].kind, field_value::type::date_time) << i;
    }
    EXPECT_EQ(describe_row(t, 0),
              (strings{"number:1", "text:初一(8)班", "text:朱天轩", "text:女", "date:2012-02-07"}));
}

// ---- Generated workbooks (make_workbooks.py) -------------------------------------------------

TEST(XlsReader, TellsDatesByTheirNumberFormat) {
    const auto tables = read_file(generated_path("formats.xls"));
    ASSERT_EQ(tables.size(), 1u);
    // Column A holds the format code, column C what the value under that format must be.
    for (size_t row = 0; row < tables[0].rows.size(); ++row) {
        // Column C holds the word "date" or "number", and rows saying anything else are skipped.
        // Only the prefix of our description is checked. For example, "date:2008-02-29" passes for
        // "date" whatever the date is.
        const std::string expected = field_value_text(cell_of(tables[0], row, 2));
        if (expected != "date" && expected != "number") continue;
        EXPECT_EQ(describe(tables[0], row, 1).substr(0, expected.size()), expected)
            << describe(tables[0], row, 0);
    }
    EXPECT_EQ(describe(tables[0], 2, 1), "date:2008-02-29");  // yyyy"年"m"月"d"日"
    // A value below one under a time format prints as a time alone, with no date part.
    EXPECT_EQ(describe(tables[0], 7, 1), "date:18:00:00");
    EXPECT_EQ(describe(tables[0], 20, 1), "date:1900-03-01");
    EXPECT_EQ(describe(tables[0], 23, 1), "bool:True");
    EXPECT_EQ(describe(tables[0], 24, 1), "bool:False");
}

TEST(XlsReader, ReadsThe1904DateSystem) {
    const auto tables = read_file(generated_path("dates-1904.xls"));
    ASSERT_EQ(tables.size(), 1u);
    strings dates, numbers;
    for (size_t row = 0; row < tables[0].rows.size(); ++row) {
        dates.push_back(describe(tables[0], row, 0));
        numbers.push_back(describe(tables[0], row, 1));
    }
    // Serial 0 is 1904-01-01 but, like every value below 1, reads as a time of day (midnight).
    EXPECT_EQ(dates, (strings{"date:1899-12-30", "date:1904-01-02", "date:2008-01-15",
                              "date:2008-01-15 06:00:00", "date:12:00:00", "date:9999-12-31"}));
    // The raw serials show the 1904 offset of 1462 days. 38000 + 1462 = 39462 is 2008-01-15 in the
    // 1900 system, and 2957003 + 1462 = 2958465 is 9999-12-31.
    EXPECT_EQ(numbers, (strings{"number:0", "number:1", "number:38000", "number:38000.25",
                                "number:0.5", "number:2957003"}));
}

TEST(XlsReader, ReadsSharedStringsSpreadOverContinueRecords) {
    const auto tables = read_file(generated_path("long-strings.xls"));
    ASSERT_EQ(tables.size(), 1u);
    const table_data& table = tables[0];
    // 402 data rows: table rows 400 and 401 hold the two very long strings built below.
    ASSERT_EQ(table.rows.size(), 402u);
    EXPECT_EQ(describe(table, 3, 1), "text:Zeile 3: Grüße aus Köln, naïve café xxx");
    EXPECT_EQ(describe(table, 4, 1), "text:第4行：欧阳明轩、曾子涵、单雨萱同学学学学学");
    // Each plain row ends in (row % 41) letters y. For row 398 that is 398 − 9 × 41 = 29 of them.
    EXPECT_EQ(describe(table, 398, 1), "text:row 398 plain ascii " + std::string(398 % 41, 'y'));
    std::string long_cjk, long_latin;
    // Each string is 10000 pieces of two characters, 20000 characters in all. That is more than
    // one record carries, so it can only be read whole across CONTINUE records.
    for (int k = 0; k < 10000; ++k) {
        long_cjk += "字" + std::to_string(k % 10);
        long_latin += "é" + std::to_string(k % 10);
    }
    EXPECT_EQ(field_value_text(cell_of(table, 400, 1)), long_cjk);
    EXPECT_EQ(field_value_text(cell_of(table, 401, 1)), long_latin);
}

// ---- Byte-exact workbooks --------------------------------------------------------------------

struct cell_case {
    std::string records;  // at row 1 (below the header), column 0
    std::string expected;
};

TEST(XlsReader, ReadsEveryKindOfCell) {
    // XF 0: general; 1: built-in 14; 2: Far-East built-in 31 (no FORMAT record needed);
    // 3: custom date; 4: custom number; 5: a FORMAT record redefining id 15 as a number format.
    const std::string globals = format_record(164, "yyyy\"年\"m\"月\"d\"日\"") +
                                format_record(165, "0.00\"元\"") + format_record(15, "0.0") +
                                xf_record(0) + xf_record(14) + xf_record(31) + xf_record(164) +
                                xf_record(165) + xf_record(15);
    // Keeps the top 32 bits of the double, the part an RK value stores. Bit 0 of an RK divides the
    // value by 100, and bit 1 marks a 30-bit signed integer held in bits 2–31. The top word of 1.5
    // has both low bits clear, so OR-ing in 1 gives 1.5 / 100 = 0.015.
    auto rk_double = [](double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return static_cast<uint32_t>(bits >> 32);
    };
    const std::vector<cell_case> cases = {
        {number_cell(1, 0, 0, 1.25), "number:1.25"},
        {number_cell(1, 0, 1, 39884), "date:2009-03-12"},
        {number_cell(1, 0, 2, 39884.5), "date:2009-03-12 12:00:00"},
        {number_cell(1, 0, 3, 39507), "date:2008-02-29"},
        {number_cell(1, 0, 4, 12.5), "number:12.5"},
        {number_cell(1, 0, 5, 39884), "number:39884"},
        {number_cell(1, 0, 99, 7), "number:7"},  // an XF that is not there
        {rk_cell(1, 0, 0, 5u << 2 | 2), "number:5"},
        {rk_cell(1, 0, 0, static_cast<uint32_t>(-7) << 2 | 2), "number:-7"},
        {rk_cell(1, 0, 0, 1234u << 2 | 3), "number:12.34"},
        {rk_cell(1, 0, 0, rk_double(1.5)), "number:1.5"},
        {rk_cell(1, 0, 0, rk_double(1.5) | 1), "number:0.015"},
        {rk_cell(1, 0, 1, 39884u << 2 | 2), "date:2009-03-12"},
        {labelsst_cell(1, 0, 0, 1), "text:第二个"},
        {label_cell(1, 0, "标签 label"), "text:标签 label"},
        {record(0x00D6, bytes().u16(1).u16(0).u16(0).raw(biff8_string("rich")).u16(0)),
         "text:rich"},
        {boolerr_cell(1, 0, 1, false), "bool:True"},
        {boolerr_cell(1, 0, 0, false), "bool:False"},
        {boolerr_cell(1, 0, 0x07, true), "null"},  // #DIV/0!
        {blank_cell(1, 0), "null"},
        {formula_cell(1, 0, 0, formula_number(4321)), "number:4321"},
        {formula_cell(1, 0, 1, formula_number(39884)), "date:2009-03-12"},
        {formula_cell(1, 0, 0, formula_tagged(0)) + record(0x0207, biff8_string("公式文本")),
         "text:公式文本"},
        // A shared formula's record may come between the formula and its text.
        {formula_cell(1, 0, 0, formula_tagged(0)) + record(0x04BC, std::string(10, '\0')) +
             record(0x0207, biff8_string("shared")),
         "text:shared"},
        // The text of a formula result may go on in a CONTINUE record, in the other width.
        {formula_cell(1, 0, 0, formula_tagged(0)) + record(0x0207, bytes().u16(4).u8(0).raw("ab")) +
             record(0x003C, bytes().u8(1).raw(utf16le(u"文字"))),
         "text:ab文字"},
        {formula_cell(1, 0, 0, formula_tagged(1, 1)), "bool:True"},
        {formula_cell(1, 0, 0, formula_tagged(1, 0)), "bool:False"},
        {formula_cell(1, 0, 0, formula_tagged(2, 0x2A)), "null"},  // #N/A
        {formula_cell(1, 0, 0, formula_tagged(3)), "text:"},
        // A STRING record no formula asked for changes nothing.
        {number_cell(1, 0, 0, 3) + record(0x0207, biff8_string("stray")), "number:3"},
    };
    // Each case is a workbook of its own. It has the header "值" at A1 and a shared string table of
    // two entries, so a LABELSST with index 1 must read "第二个".
    for (const auto& c : cases) {
        const std::string sheet = label_cell(0, 0, "值") + c.records;
        const auto tables =
            read_bytes(one_sheet(sheet, globals + sst_record({"第一个", "第二个"})));
        EXPECT_EQ(column_a(tables), strings{c.expected}) << c.expected;
    }
}

TEST(XlsReader, HoldsOnlyTheCellsOfASparseSheet) {
    // Four cells in the corners of the whole sheet, as xlwt writes them (make_workbooks.py).
    const auto tables = read_file(generated_path("sparse-corners.xls"));
    ASSERT_EQ(sheet_names(tables), strings{"四角"});
    const table_data& t = tables[0];
    // The corner IV1 is column 255, so the header row spans 256 fields. Only the two ends have
    // text.
    ASSERT_EQ(t.field_names.size(), 256u);
    EXPECT_EQ(t.field_names[0], "A1");
    EXPECT_EQ(t.field_names[1], "");
    EXPECT_EQ(t.field_names[255], "IV1");
    // The far corner sits on sheet row 65535, which leaves 65535 data rows below the header.
    ASSERT_EQ(t.rows.size(), 65535u);
    EXPECT_EQ(describe(t, 65534, 0), "number:1");
    EXPECT_EQ(describe(t, 65534, 255), "number:2");
    EXPECT_EQ(describe(t, 65534, 254), "null");
    // describe_row reports a missing value as null, so a row holding no vector storage still
    // prints 256 nulls.
    EXPECT_EQ(describe_row(t, 30000), strings(256, "null"));
    size_t held = 0;
    for (const auto& row : t.rows) held += row.capacity();
    EXPECT_EQ(held, 256u);  // the last row's; the empty rows hold nothing

    // Blank cells far out only widen and lengthen the sheet; a value far out holds its row.
    const std::string sheet = label_cell(0, 0, "h") + blank_cell(0, 255) +
                              mulblank_cell(40000, 10, 200) + number_cell(65535, 3, 0, 7);
    const auto built = read_bytes(one_sheet(sheet));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].field_names.size(), 256u);
    ASSERT_EQ(built[0].rows.size(), 65535u);
    // Sheet row 40000 has only blank cells. Its table row, 39999, therefore stays an empty vector
    // while the extent still grows to 256 fields.
    EXPECT_TRUE(built[0].rows[39999].empty());
    // The number on sheet row 65535 lands on table row 65534, at column D.
    EXPECT_EQ(describe(built[0], 65534, 3), "number:7");
}

TEST(XlsReader, ReadsFormulaResultsUnderEveryFormulaRecordNumber) {
    // The same three formula results are read under each formula record number: a number, a text
    // result carried by a following STRING record, and a boolean.
    for (const uint16_t type : {0x0006, 0x0206, 0x0406}) {
        const std::string sheet = label_cell(0, 0, "值") +
                                  formula_cell(1, 0, 0, formula_number(4321), type) +
                                  formula_cell(2, 0, 0, formula_tagged(0), type) +
                                  record(0x0207, biff8_string("公式文本")) +
                                  formula_cell(3, 0, 0, formula_tagged(1, 1), type);
        EXPECT_EQ(column_a(read_bytes(one_sheet(sheet))),
                  (strings{"number:4321", "text:公式文本", "bool:True"}))
            << type;
    }
}

TEST(XlsReader, ReadsRunsOfCells) {
    const std::string globals = xf_record(0) + xf_record(14);
    // The MULRK spans row 1, columns 0–2: the integer 1 under XF 0; 39884 under XF 1, a built-in
    // date; and 250 with the divide-by-100 flag, giving 2.5. The MULBLANK adds nulls to row 2, and
    // the header cells at columns 0 and 4 fix the width at five fields.
    const std::string sheet =
        label_cell(0, 0, "a") + label_cell(0, 4, "e") +
        mulrk_cell(1, 0, {{0, 1u << 2 | 2}, {1, 39884u << 2 | 2}, {0, 250u << 2 | 3}}) +
        mulblank_cell(2, 1, 3) + number_cell(2, 4, 0, 9);
    const auto tables = read_bytes(one_sheet(sheet, globals));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].field_names, (strings{"a", "", "", "", "e"}));
    ASSERT_EQ(tables[0].rows.size(), 2u);
    EXPECT_EQ(describe_row(tables[0], 0),
              (strings{"number:1", "date:2009-03-12", "number:2.5", "null", "null"}));
    EXPECT_EQ(describe_row(tables[0], 1), (strings{"null", "null", "null", "null", "number:9"}));
}

// BIFF writes a sheet's rows in order; a sheet that does not still reads as its cells say, and of
// two records for one cell the later wins.
struct order_case {
    const char* what;
    std::string records;
    strings fields;
    std::vector<strings> rows;
};

TEST(XlsReader, ReadsCellsInAnyOrderTheLaterRecordWinning) {
    // A formula whose result is text still to come in a STRING record.
    const std::string pending_text = formula_cell(1, 0, 0, formula_tagged(0));
    const std::vector<order_case> cases = {
        {"rows out of order",
         label_cell(0, 0, "h") + labelsst_cell(3, 0, 0, 1) + number_cell(1, 0, 0, 1) +
             labelsst_cell(0, 1, 0, 0) + label_cell(2, 1, "二"),
         {"h", "甲"},
         {{"number:1"}, {"null", "text:二"}, {"text:乙"}}},
        {"the header last",
         number_cell(1, 1, 0, 1) + label_cell(0, 0, "h"),
         {"h", ""},
         {{"null", "number:1"}}},
        {"columns out of order",
         number_cell(1, 1, 0, 2) + number_cell(1, 0, 0, 1),
         {"", ""},
         {{"number:1", "number:2"}}},
        {"a cell written twice",
         number_cell(1, 0, 0, 1) + label_cell(1, 0, "x"),
         {""},
         {{"text:x"}}},
        {"a cell written twice, rows out of order",
         number_cell(2, 0, 0, 2) + label_cell(1, 0, "x") + number_cell(2, 0, 0, 5) +
             label_cell(1, 0, "y"),
         {""},
         {{"text:y"}, {"number:5"}}},
        {"a value turned into an error",
         number_cell(1, 0, 0, 1) + formula_cell(1, 0, 0, formula_tagged(2, 0x2A)),
         {""},
         {{"null"}}},
        {"a formula's text after a later row",
         pending_text + label_cell(2, 0, "b") + record(0x0207, biff8_string("a")),
         {""},
         {{"text:a"}, {"text:b"}}},
        {"a label over a formula's text",
         pending_text + record(0x0207, biff8_string("a")) + label_cell(1, 0, "b"),
         {""},
         {{"text:b"}}},
    };
    for (const auto& c : cases) {
        const auto tables = read_bytes(one_sheet(c.records, sst_record({"甲", "乙"})));
        ASSERT_EQ(tables.size(), 1u) << c.what;
        EXPECT_EQ(tables[0].field_names, c.fields) << c.what;
        std::vector<strings> rows;
        for (size_t row = 0; row < tables[0].rows.size(); ++row)
            rows.push_back(describe_row(tables[0], row));
        std::vector<strings> expected;
        // The expected rows are padded with "null" to the field count, matching the reader, which
        // gives every stored row one value per field.
        for (strings row : c.rows) {
            row.resize(c.fields.size(), "null");
            expected.push_back(row);
        }
        EXPECT_EQ(rows, expected) << c.what;
    }
}

TEST(XlsReader, TakesTheExtentFromTheCellsNotFromDimensions) {
    struct extent_case {
        std::string records;
        size_t fields, rows;
    };
    const std::vector<extent_case> cases = {
        // DIMENSIONS too small, then too large, then absent.
        {dimensions(1, 1) + label_cell(0, 0, "h") + number_cell(3, 4, 0, 1), 5, 3},
        {dimensions(100, 10) + label_cell(0, 0, "h") + number_cell(1, 1, 0, 1), 2, 1},
        {label_cell(0, 0, "h") + number_cell(2, 0, 0, 1), 1, 2},
        // Cells out of order; blank cells count, as formatted cells do for Excel's driver.
        {number_cell(5, 2, 0, 1) + label_cell(0, 0, "h"), 3, 5},
        {label_cell(0, 0, "h") + blank_cell(6, 3), 4, 6},
        // Only a header; nothing at all.
        {label_cell(0, 0, "h") + label_cell(0, 1, "i"), 2, 0},
        {dimensions(10, 10), 0, 0},
        // Excel 97-2003 has 256 columns: a cell beyond them is not part of the sheet.
        {label_cell(0, 0, "h") + number_cell(1, 300, 0, 1), 1, 0},
    };
    // Fields are the highest used column plus one, and rows are the highest used row, since row 0
    // is the header. For example, a number at row 5, column 2 gives 3 fields and 5 rows.
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto tables = read_bytes(one_sheet(cases[i].records));
        ASSERT_EQ(tables.size(), 1u) << i;
        EXPECT_EQ(tables[0].field_names.size(), cases[i].fields) << i;
        EXPECT_EQ(tables[0].rows.size(), cases[i].rows) << i;
        // No row may carry more values than there are fields, whatever DIMENSIONS claimed.
        for (const auto& row : tables[0].rows) EXPECT_LE(row.size(), cases[i].fields) << i;
    }
}

TEST(XlsReader, NamesHeaderCellsByTheirText) {
    const std::string globals = xf_record(0) + xf_record(14);
    // The header is built from a number, a date under XF 1, a TRUE, an error, an empty label, a
    // blank and a formula with empty text. The last four all give an empty field name.
    const std::string sheet = number_cell(0, 0, 0, 2.5) + number_cell(0, 1, 1, 39884) +
                              boolerr_cell(0, 2, 1, false) + boolerr_cell(0, 3, 7, true) +
                              label_cell(0, 4, "") + blank_cell(0, 5) +
                              formula_cell(0, 6, 0, formula_tagged(3)) + label_cell(0, 7, "名");
    const auto tables = read_bytes(one_sheet(sheet, globals));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].field_names, (strings{"2.5", "2009-03-12", "True", "", "", "", "", "名"}));
}

TEST(XlsReader, ReadsWorksheetsOnlyInWorkbookOrder) {
    const std::string cells = label_cell(0, 0, "x") + number_cell(1, 0, 0, 1);
    // A worksheet may hold an embedded chart, a substream with BOF and EOF of its own.
    const std::string embedded_chart =
        record(0x0809, bytes().u16(0x0600).u16(0x20).raw(std::string(12, '\0'))) +
        number_cell(0, 0, 0, 99) + record(0x000A, "");
    const std::vector<sheet> sheets = {
        {"Café", cells},
        {"图表", "", 2, 0x20},
        {"宏", cells, 1, 0x40},
        {"Module1", "", 6, 0x10},
        {"对话框", record(0x0081, bytes().u16(0x0010)) + cells},
        {"学生名单", label_cell(0, 0, "a") + embedded_chart + number_cell(1, 0, 0, 2)},
        {"Sheet 3", ""},
    };
    const auto tables = read_bytes(xls_file(biff8_stream("", sheets)));
    // Only three of the seven substreams come back as tables. The embedded chart's own cell at A1
    // (99) does not replace "a", and column A below the header still reads the 2 written after the
    // chart's EOF.
    ASSERT_EQ(sheet_names(tables), (strings{"Café", "学生名单", "Sheet 3"}));
    EXPECT_EQ(column_a({tables[0]}), strings{"number:1"});
    EXPECT_EQ(column_a({tables[1]}), strings{"number:2"});
}

// Shared strings split across CONTINUE records in each way Excel splits them.
struct sst_case {
    const char* what;
    std::vector<std::string> pieces;  // the SST record's data, then each CONTINUE's
    strings expected;
};

// The SST record starts with two counts, total and unique, set equal here.
std::string sst_head(uint32_t count) { return bytes().u32(count).u32(count); }

TEST(XlsReader, ReadsSharedStringsCutAtEveryKindOfBoundary) {
    const std::string run = bytes().u16(0).u16(1);  // one rich-text run: 4 bytes
    const std::vector<sst_case> cases = {
        {"one-byte characters go on as UTF-16",
         {sst_head(1) + bytes().u16(5).u8(0).raw("abc").str(),
          bytes().u8(1).raw(utf16le(u"学生")).str()},
         {"abc学生"}},
        {"UTF-16 characters go on as one-byte ones",
         {sst_head(1) + bytes().u16(4).u8(1).raw(utf16le(u"学生")).str(),
          bytes().u8(0).raw("xy").str()},
         {"学生xy"}},
        {"the characters start right at the boundary, after their width byte",
         {sst_head(2) + bytes().u16(2).u8(1).str(),
          bytes().u8(0).raw("ok").raw(biff8_string("next")).str()},
         {"ok", "next"}},
        {"a string starts right at the boundary: no width byte",
         {sst_head(2) + biff8_string("first"), biff8_string("第二")},
         {"first", "第二"}},
        {"rich-text runs across the boundary",
         {sst_head(2) +
              bytes().u16(3).u8(0x08).u16(2).raw("abc").raw(run).raw(run.substr(0, 1)).str(),
          run.substr(1) + biff8_string("after")},
         {"abc", "after"}},
        {"a phonetic block across the boundary",
         {sst_head(2) +
              bytes().u16(2).u8(0x05).u32(10).raw(utf16le(u"漢字")).raw(std::string(4, 'P')).str(),
          std::string(6, 'P') + biff8_string("after")},
         {"漢字", "after"}},
        {"runs and phonetic block, characters cut too",
         {sst_head(2) + bytes().u16(6).u8(0x0C).u16(1).u32(3).raw("abc").str(),
          bytes().u8(1).raw(utf16le(u"东西南")).raw(run).raw("PPP").raw(biff8_string("z")).str()},
         {"abc东西南", "z"}},
        {"a surrogate pair cut in two",
         {sst_head(1) + bytes().u16(3).u8(1).raw(utf16le(u"a\xD83D")).str(),
          bytes().u8(1).raw(utf16le(u"\xDE00")).str()},
         {"a😀"}},
        {"a lone surrogate",
         {sst_head(1) + bytes().u16(2).u8(1).raw(utf16le(u"\xDC00z")).str()},
         {"\xEF\xBF\xBDz"}},
        {"an odd byte left before the boundary",
         {sst_head(1) + bytes().u16(2).u8(1).raw(utf16le(u"甲")).raw("?").str(),
          bytes().u8(1).raw(utf16le(u"乙")).str()},
         {"甲乙"}},
        {"an empty CONTINUE between the pieces",
         {sst_head(1) + bytes().u16(4).u8(0).raw("ab").str(), "", bytes().u8(0).raw("cd").str()},
         {"abcd"}},
        {"Latin-1 characters stored one byte each",
         {sst_head(1) + bytes().u16(4).u8(0).raw("caf\xE9").str()},
         {"café"}},
    };
    // The first piece becomes the SST record and each later piece a CONTINUE. One LABELSST per
    // expected string goes at rows 1, 2, and so on, pointing at index 0, 1, and so on.
    for (const auto& c : cases) {
        std::string sst = record(0x00FC, c.pieces[0]);
        for (size_t i = 1; i < c.pieces.size(); ++i) sst += record(0x003C, c.pieces[i]);
        std::string cells = label_cell(0, 0, "h");
        for (size_t i = 0; i < c.expected.size(); ++i) cells += labelsst_cell(1 + i, 0, 0, i);
        strings expected;
        for (const auto& s : c.expected) expected.push_back("text:" + s);
        EXPECT_EQ(column_a(read_bytes(one_sheet(cells, sst))), expected) << c.what;
    }
}

TEST(XlsReader, ReadsExcel5WorkbooksInTheirCodePage) {
    // BIFF5 keeps text in the workbook's code page: here GBK, the Chinese Windows one.
    const std::string gbk_students = "\xD1\xA7\xC9\xFA";  // 学生
    const std::string gbk_name = "\xD5\xC5\xCE\xB0";      // 张伟
    const std::string gbk_date =
        "yyyy\"\xC4\xEA\"m\"\xD4\xC2\"d\"\xC8\xD5\"";  // yyyy"年"m"月"d"日"
    // Two XF records: XF 0 uses format 0 and XF 1 uses custom format 164. So the number 39507
    // under XF 1 must read as a date: 2008-01-01 is 39448, and 31 + 28 days later is 39507,
    // 2008-02-29.
    const std::string globals =
        record(0x0042, bytes().u16(936)) +
        record(0x041E, bytes().u16(164).u8(static_cast<unsigned>(gbk_date.size())).raw(gbk_date)) +
        record(0x00E0, bytes().u16(0).u16(0).raw(std::string(12, '\0'))) +
        record(0x00E0, bytes().u16(0).u16(164).raw(std::string(12, '\0')));
    const std::string cells = label_cell_biff5(0, 0, gbk_name) + label_cell_biff5(0, 1, "Date") +
                              label_cell_biff5(1, 0, gbk_students) + number_cell(1, 1, 1, 39507) +
                              formula_cell(2, 0, 0, formula_tagged(0)) +
                              record(0x0207, bytes().u16(4).raw(gbk_name)) +
                              rk_cell(2, 1, 0, 7u << 2 | 2);
    const std::string stream =
        biff5_stream(globals, {{gbk_students, cells}, {"Chart1", "", 2, 0x20}});
    const auto tables = read_bytes(compound_file({{"Book", stream}}));
    ASSERT_EQ(sheet_names(tables), strings{"学生"});
    EXPECT_EQ(tables[0].field_names, (strings{"张伟", "Date"}));
    ASSERT_EQ(tables[0].rows.size(), 2u);
    EXPECT_EQ(describe_row(tables[0], 0), (strings{"text:学生", "date:2008-02-29"}));
    EXPECT_EQ(describe_row(tables[0], 1), (strings{"text:张伟", "number:7"}));
}

TEST(XlsReader, FindsTheWorkbookInAnyCompoundFileLayout) {
    // Enough cells for the stream to outgrow the mini stream (4096 bytes).
    std::string cells = label_cell(0, 0, "n");
    // Four hundred number cells push the BIFF stream past the 4096-byte mini-stream cutoff, so it
    // is stored in regular sectors.
    for (unsigned row = 1; row <= 400; ++row) cells += number_cell(row, 0, 0, row);
    const std::string big = biff8_stream("", {{"S", cells}});
    const std::string small =
        biff8_stream("", {{"S", label_cell(0, 0, "n") + number_cell(1, 0, 0, 1)}});
    struct layout_case {
        const char* what;
        std::string file;
        size_t rows;
    };
    const std::vector<layout_case> cases = {
        {"in the mini stream", xls_file(small), 1},
        {"in the mini stream, 4096-byte sectors", xls_file(small, {12}), 1},
        {"in consecutive sectors", xls_file(big), 400},
        {"in scattered sectors", xls_file(big, {9, 0, true}), 400},
        {"in 4096-byte sectors, scattered", xls_file(big, {12, 0, true}), 400},
        // Past what the header's 109 FAT sectors map: the rest come from DIFAT sectors.
        {"beyond the header's FAT sectors", xls_file(big, {9, 109 * 128 + 200, true}), 400},
        {"with other streams and storages about",
         compound_file({{"\x05SummaryInformation", std::string(200, 'i')},
                        {"MBD0001", "", true, {{"Workbook", small}}},
                        {"Workbook", big},
                        {"Ole", std::string(20, 'o')}}),
         400},
        {"named in another case", compound_file({{"WORKBOOK", small}}), 1},
        {"both a Workbook and a Book stream", compound_file({{"Book", "junk"}, {"Workbook", big}}),
         400},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto tables = read_xls_workbook_bytes(c.file, &error);
        ASSERT_TRUE(tables) << c.what << ": " << error;
        ASSERT_EQ(tables->size(), 1u) << c.what;
        EXPECT_EQ((*tables)[0].rows.size(), c.rows) << c.what;
        // The last row's first value equals the row count, 400 for the big stream and 1 for the
        // small one. This shows the whole stream was read and no sector was dropped.
        EXPECT_EQ(describe((*tables)[0].rows.back()[0]), "number:" + std::to_string(c.rows))
            << c.what;
    }
}

TEST(XlsReader, ReadsABareBiffStream) {
    // A few old programs write the BIFF stream without the compound file around it.
    const auto tables =
        read_bytes(biff8_stream("", {{"S", label_cell(0, 0, "h") + number_cell(1, 0, 0, 3)}}));
    EXPECT_EQ(column_a(tables), strings{"number:3"});
}

}  // namespace
