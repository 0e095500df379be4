/*
 * Tests the Access reader on fixture files and on patched copies of them: listing user tables,
 * reading a table into field names and rows of field_value, matching the database password against
 * page 0, checking the header, and refusing cut, damaged or crafted files without crashing. The
 * helpers read fixtures, find a column or a row by its text, and change bytes in place:
 * with_password_bytes rewrites the stored password, and slot and set_slot edit the row slot table
 * of the roster's data page. Damaged files go through expect_sane_results, which accepts only
 * known statuses and rows as wide as the field names.
 */
#include "database/mdb/mdb_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <random>

#include "database/byte_limit.h"
#include "database/field_value.h"
#include "database/mdb/mdb_header.h"
#include "support/fixtures.h"
#include "support/temporary_folder.h"

namespace {

using strings = std::vector<std::string>;

table_data read_table(const std::string& fixture, const std::string& table_name,
                      const std::string& password = "") {
    table_data table;
    // The table is returned whatever the status, so a failed read shows up as an empty table as
    // well.
    EXPECT_EQ(read_mdb_table(fixture_path(fixture), password, table_name, table), mdb_status::ok)
        << fixture << " " << table_name;
    return table;
}

std::size_t column(const table_data& table, const std::string& name) {
    const auto found = std::find(table.field_names.begin(), table.field_names.end(), name);
    // A missing name fails the test and gives field_names.size(), one past the last column.
    EXPECT_NE(found, table.field_names.end()) << name;
    return static_cast<std::size_t>(found - table.field_names.begin());
}

// The first row whose column holds this text.
const std::vector<field_value>* row_with(const table_data& table, const std::string& name,
                                         const std::string& text) {
    const std::size_t c = column(table, name);
    // Only text fields can match; after a failure nullptr is returned, so callers ASSERT on it
    // before use.
    for (const auto& row : table.rows)
        if (row[c].kind == field_value::type::text && row[c].text == text) return &row;
    ADD_FAILURE() << "no row with " << name << " = " << text;
    return nullptr;
}

std::string first_page(const std::string& fixture) {
    // These are the first 4096 bytes, a Jet4 page; Jet3 callers cut the result to 2048.
    return read_file_bytes(fixture_path(fixture)).substr(0, 4096);
}

// Page 0 with other password bytes (at 0x42). The header holds the password XOR its masks, so
// XOR-ing the known password out and the new one in leaves the masks as the file made them.
std::string with_password_bytes(const std::string& header, const std::string& known_password_bytes,
                                const std::string& new_password_bytes, std::size_t area) {
    std::string result = header;
    const std::size_t offset = 0x42;
    // Bytes past either password count as zero. Worked case with known "ab", wanted "c" and area
    // 4: byte 0 is XORed with 'a' and 'c', byte 1 with 'b', and bytes 2 and 3 stay as they were.
    // The header must be longer than 0x42 + area.
    for (std::size_t i = 0; i < area; ++i) {
        const char known = i < known_password_bytes.size() ? known_password_bytes[i] : '\0';
        const char wanted = i < new_password_bytes.size() ? new_password_bytes[i] : '\0';
        result[offset + i] = static_cast<char>(result[offset + i] ^ known ^ wanted);
    }
    return result;
}

std::string ucs2(const std::u16string& text) {
    std::string bytes;
    // Each unit is written low byte first; a character outside the basic plane is already two
    // surrogate units in the u16string.
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xff));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace

TEST(mdb_reader, lists_the_user_tables_in_catalogue_order) {
    const struct {
        std::string fixture;
        strings tables;
    } cases[] = {
        {"roster-cn.mdb", {"学生", "教师", "apw", "cpw"}},
        {"nwind.mdb",
         {"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers", "Employees",
          "Suppliers", "Umsätze"}},
        {"empty-tables.mdb", {}},
        {"DateTest.mdb", {"DateTest"}},
    };
    for (const auto& c : cases) {
        REQUIRE_FIXTURE(c.fixture);
        // The list starts with a stale entry to show that listing replaces it instead of
        // appending; empty-tables.mdb must give an empty list.
        strings tables{"left over"};
        EXPECT_EQ(list_mdb_tables(fixture_path(c.fixture), "", tables), mdb_status::ok)
            << c.fixture;
        EXPECT_EQ(tables, c.tables) << c.fixture;
    }
}

TEST(mdb_reader, the_database_password_must_match_when_the_file_has_one) {
    const struct {
        std::string fixture;
        std::string password;
        mdb_status status;
    } cases[] = {
        {"pwd-set.mdb", "testpassword", mdb_status::ok},
        {"pwd-set.mdb", "", mdb_status::wrong_password},
        {"pwd-set.mdb", "wrong", mdb_status::wrong_password},
        {"pwd-set.mdb", "TESTPASSWORD", mdb_status::wrong_password},
        {"pwd-set.mdb", "testpasswor", mdb_status::wrong_password},
        {"pwd-set.mdb", "testpassword ", mdb_status::wrong_password},
        {"pwd-none.mdb", "", mdb_status::ok},
        {"pwd-none.mdb", "testpassword", mdb_status::ok},
        {"pwd-none.mdb", "随便什么", mdb_status::ok},
    };
    for (const auto& c : cases) {
        REQUIRE_FIXTURE(c.fixture);
        SCOPED_TRACE(c.fixture + " with \"" + c.password + "\"");
        strings tables{"left over"};
        EXPECT_EQ(list_mdb_tables(fixture_path(c.fixture), c.password, tables), c.status);
        // On a wrong password the list is emptied as well.
        EXPECT_EQ(tables, c.status == mdb_status::ok ? strings{"人员"} : strings{});

        table_data table;
        // Two placeholder rows show that a failed read leaves the rows empty.
        table.rows.resize(2);
        EXPECT_EQ(read_mdb_table(fixture_path(c.fixture), c.password, "人员", table), c.status);
        if (c.status != mdb_status::ok) {
            EXPECT_TRUE(table.rows.empty());
            continue;
        }
        EXPECT_EQ(table.field_names, (strings{"ID", "姓名", "部门"}));
        ASSERT_EQ(table.rows.size(), 3u);
        EXPECT_EQ(field_value_text(table.rows[1][0]), "2");
        EXPECT_EQ(table.rows[1][1].text, "李四");
        EXPECT_EQ(table.rows[2][2].text, "教务处");
    }
}

TEST(mdb_password, compares_jet4_passwords_as_unicode) {
    REQUIRE_FIXTURE("pwd-set.mdb");
    const std::string header = first_page("pwd-set.mdb");
    EXPECT_TRUE(mdb_password_matches(header, "testpassword"));
    EXPECT_FALSE(mdb_password_matches(header, "testpassworD"));

    const struct {
        std::u16string stored;
        std::string given;
        bool matches;
    } cases[] = {
        {u"密码", "密码", true},
        {u"密码", "密碼", false},
        {u"Grüße𝄞", "Grüße𝄞", true},  // a surrogate pair
        // The same pair written as two 3-byte sequences (CESU-8) is not UTF-8.
        {u"Grüße𝄞", "Grüße\xed\xa0\xb4\xed\xb4\x9e", false},
        {u"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", true},  // all 20 characters used
        {u"abcdefghijklmnopqrst", "abcdefghijklmnopqrstu", false},
        {u"ab", "ab\xff", false},
    };
    // Each case overwrites the 40-byte Jet4 area, 20 UCS-2 units, with the new password, so
    // testpassword must stop matching. The given password is UTF-8 and is compared as Unicode: a
    // character outside the basic plane matches its surrogate pair, but the CESU-8 bytes for the
    // same pair do not. All 20 units may be used, a 21st character fails, and an invalid UTF-8
    // byte fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string changed =
            with_password_bytes(header, ucs2(u"testpassword"), ucs2(c.stored), 40);
        EXPECT_EQ(mdb_password_matches(changed, c.given), c.matches);
        EXPECT_FALSE(mdb_password_matches(changed, "testpassword"));
    }
}

TEST(mdb_password, compares_jet3_passwords_in_the_code_page_of_the_file) {
    REQUIRE_FIXTURE("nwind.mdb");
    const std::string header = first_page("nwind.mdb").substr(0, 2048);
    // With no password set, any password matches.
    EXPECT_TRUE(mdb_password_matches(header, ""));
    EXPECT_TRUE(mdb_password_matches(header, "anything"));

    // Code page 1252: ä is 0xe4, € is 0x80; the area holds 20 bytes.
    const std::string changed = with_password_bytes(header, "", "Geheim\xe4\x80", 20);
    // The given password is UTF-8 and is converted to the file's code page before comparing, so
    // the UTF-8 text matches the stored bytes. The same bytes given raw are no valid UTF-8 and
    // fail; case matters, and the empty password fails once one is set.
    EXPECT_TRUE(mdb_password_matches(changed, "Geheimä€"));
    EXPECT_FALSE(mdb_password_matches(changed, "Geheim\xe4\x80"));
    EXPECT_FALSE(mdb_password_matches(changed, "geheimä€"));
    EXPECT_FALSE(mdb_password_matches(changed, ""));
    // The full 20 bytes can be used, with nothing left for a terminating zero.
    const std::string longest = with_password_bytes(header, "", "abcdefghijklmnopqrst", 20);
    EXPECT_TRUE(mdb_password_matches(longest, "abcdefghijklmnopqrst"));
}

TEST(mdb_password, never_lets_a_short_or_foreign_header_through) {
    REQUIRE_FIXTURE("pwd-none.mdb");
    const std::string header = first_page("pwd-none.mdb");
    // Cut at every length the check reads from: a shorter header is no header.
    for (std::size_t length = 0; length < 0x98; ++length)
        EXPECT_FALSE(mdb_password_matches(header.substr(0, length), "")) << length;
    // 0x98 bytes is the shortest header the check accepts.
    EXPECT_TRUE(mdb_password_matches(header.substr(0, 0x98), ""));
    EXPECT_FALSE(mdb_password_matches(std::string(4096, '\0'), ""));
    std::string other_format = header;
    other_format[5] = 'x';
    // Changing a single byte of the format text at the start is enough to refuse the header.
    EXPECT_FALSE(mdb_password_matches(other_format, ""));
}

TEST(mdb_header, accepts_access_headers_of_files_long_enough) {
    REQUIRE_FIXTURE("nwind.mdb");
    REQUIRE_FIXTURE("roster-cn.mdb");
    // The second argument is the file size, and at least three pages are needed: 3 × 2048 passes
    // for this Jet3 file, and one byte less is refused.
    const auto jet3 = check_mdb_header(first_page("nwind.mdb"), 3 * 2048);
    ASSERT_TRUE(jet3);
    // Jet3 gives version 0, 2048-byte pages and code page 1252; Jet4 gives version 1 and 4096-byte
    // pages.
    EXPECT_EQ(jet3->jet_version, 0u);
    EXPECT_EQ(jet3->page_size, 2048u);
    EXPECT_EQ(jet3->code_page, 1252u);
    EXPECT_FALSE(check_mdb_header(first_page("nwind.mdb"), 3 * 2048 - 1));

    const std::string jet4_header = first_page("roster-cn.mdb");
    const auto jet4 = check_mdb_header(jet4_header, 3 * 4096);
    ASSERT_TRUE(jet4);
    EXPECT_EQ(jet4->jet_version, 1u);
    EXPECT_EQ(jet4->page_size, 4096u);
    EXPECT_FALSE(check_mdb_header(jet4_header, 3 * 4096 - 1));

    std::string unknown_version = jet4_header;
    unknown_version[0x14] = 7;
    // An unknown version byte is refused even in a large file, while the ACE format text with
    // version 2 is accepted.
    EXPECT_FALSE(check_mdb_header(unknown_version, 1 << 20));
    std::string ace = jet4_header;
    ace.replace(4, 16, std::string("Standard ACE DB\0", 16));
    ace[0x14] = 2;
    EXPECT_TRUE(check_mdb_header(ace, 1 << 20));
}

TEST(mdb_reader, reads_the_roster_with_chinese_texts_numbers_dates_and_nulls) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    const table_data table = read_table("roster-cn.mdb", "学生");
    EXPECT_EQ(table.name, "学生");
    EXPECT_EQ(table.field_names, (strings{"序号", "班级", "姓名", "性别", "出生日期", "备注"}));
    ASSERT_EQ(table.rows.size(), 30u);
    for (const auto& row : table.rows) ASSERT_EQ(row.size(), 6u);

    const auto& first = table.rows[0];
    // 序号 comes as a number, texts as UTF-8, and the birth date as a date_time shown without a time
    // at midnight.
    EXPECT_EQ(first[0].kind, field_value::type::number);
    EXPECT_EQ(first[0].number, 1);
    EXPECT_EQ(first[1].text, "高一(1)班");
    EXPECT_EQ(first[2].text, "张伟");
    EXPECT_EQ(first[4].kind, field_value::type::date_time);
    EXPECT_EQ(field_value_text(first[4]), "2009-03-12");

    const struct {
        std::string name;
        std::string birth;
        std::string klass;
    } people[] = {
        {"李喆", "1899-12-29 06:00:00", "初三/2"},  // before 1900: the fraction counts forward
        {"王堃", "2009-02-14 14:30:00", "高一(1)班"}, {"刘诗涵", "2008-02-29", "高二:3班"},
        {"Liam O'Neil", "2009-06-21", "高一(1)班"},   {"单雨萱", "2009-04-03", "高一(1)班"},
    };
    for (const auto& person : people) {
        const auto* row = row_with(table, "姓名", person.name);
        ASSERT_TRUE(row) << person.name;
        EXPECT_EQ(field_value_text((*row)[4]), person.birth) << person.name;
        EXPECT_EQ((*row)[1].text, person.klass) << person.name;
    }
    // Worked case: the stored day number is -1.25. Day -1 is 1899-12-29, one day before the
    // well-known 1899-12-30 day 0, and the 0.25 fraction adds 06:00 forward.
    EXPECT_EQ((*row_with(table, "姓名", "李喆"))[4].number, -1.25);
    EXPECT_EQ((*row_with(table, "姓名", "单雨萱"))[5].text, "姓单(shàn)");

    // 序号 5 twice, and two different people named 张伟.
    EXPECT_EQ(std::count_if(table.rows.begin(), table.rows.end(),
                            [](const auto& row) { return row[0].number == 5; }),
              2);
    EXPECT_EQ(std::count_if(table.rows.begin(), table.rows.end(),
                            [](const auto& row) { return row[2].text == "张伟"; }),
              2);
}

TEST(mdb_reader, keeps_a_null_apart_from_an_empty_text) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    const table_data table = read_table("roster-cn.mdb", "学生");
    const std::size_t remark = column(table, "备注");
    const auto nulls = std::count_if(table.rows.begin(), table.rows.end(), [&](const auto& row) {
        return row[remark].kind == field_value::type::null;
    });
    // 13 remarks are null, while 陈晨's is a text of length zero; the two must stay apart.
    EXPECT_EQ(nulls, 13);
    const auto* chen_chen = row_with(table, "姓名", "陈晨");
    ASSERT_TRUE(chen_chen);
    EXPECT_EQ((*chen_chen)[remark].kind, field_value::type::text);
    EXPECT_EQ((*chen_chen)[remark].text, "");
    EXPECT_EQ((*row_with(table, "姓名", "李娜"))[remark].text, "住校");
}

TEST(mdb_reader, gives_dates_before_1000_before_1900_and_in_9999_as_stored) {
    REQUIRE_FIXTURE("DateTest.mdb");
    const table_data table = read_table("DateTest.mdb", "DateTest");
    EXPECT_EQ(table.field_names, (strings{"IDCol", "DateTimeCol", "DateCol", "TimeCol",
                                          "LongTextCol", "ShortTextCol"}));
    const struct {
        double id;
        strings dates;
        std::string memo;
    } expected[] = {
        {1, {"2021-12-02", "2021-12-02", "2021-12-02"}, "Hello"},
        {2, {"9999-01-01", "9999-01-01", "9999-01-01"}, "Year 9999"},
        {3, {"1898-01-01", "1899-01-01", "1900-01-01"}, "Pre-1900 years"},
        {4, {"0632-01-01", "0633-01-01", "0634-01-01"}, "Pre-1000 years"},
        {5, {"2021-12-02", "2021-12-02", "2021-12-02"}, "Escaped new line \\r\\n in field"},
        {6, {"2021-12-02", "2021-12-02", "2021-12-02"}, "New line\r\nin field"},
    };
    ASSERT_EQ(table.rows.size(), std::size(expected));
    for (std::size_t r = 0; r < std::size(expected); ++r) {
        const auto& row = table.rows[r];
        EXPECT_EQ(row[0].number, expected[r].id);
        for (std::size_t d = 0; d < 3; ++d) {
            EXPECT_EQ(row[1 + d].kind, field_value::type::date_time);
            EXPECT_EQ(field_value_text(row[1 + d]), expected[r].dates[d]) << "row " << r;
        }
        EXPECT_EQ(row[4].text, expected[r].memo);
    }
    // Counted from 1899-12-30, 9999-01-01 is day 2958101 and 0632-01-01 is day -463126.
    EXPECT_EQ(table.rows[1][1].number, 2958101);  // 9999-01-01
    EXPECT_EQ(table.rows[3][1].number, -463126);  // 0632-01-01
    // Row 5 holds a literal backslash sequence and row 6 a real CR LF, and both come through
    // unchanged.
    EXPECT_EQ(table.rows[5][5].text, "No new line");
}

TEST(mdb_reader, reads_jet3_currency_singles_booleans_memos_and_ole_objects) {
    REQUIRE_FIXTURE("nwind.mdb");
    // nwind.mdb is a Jet3 file, and Order Details exercises currency and single fields.
    const table_data details = read_table("nwind.mdb", "Order Details");
    ASSERT_EQ(details.rows.size(), 2155u);
    EXPECT_EQ(details.field_names,
              (strings{"OrderID", "ProductID", "UnitPrice", "Quantity", "Discount"}));
    // Currency 9.8 is 98000 ten-thousandths: one division gives exactly the double 9.8.
    EXPECT_EQ(details.rows[1][2].number, 9.8);
    EXPECT_EQ(details.rows[1][3].number, 10);
    // A Single 0.15 comes out as 0.15, not as the float's 0.150000005960464.
    const auto discounted =
        std::find_if(details.rows.begin(), details.rows.end(),
                     [](const auto& row) { return row[0].number == 10250 && row[1].number == 51; });
    ASSERT_NE(discounted, details.rows.end());
    EXPECT_EQ((*discounted)[4].number, 0.15);
    EXPECT_EQ(field_value_text((*discounted)[4]), "0.15");

    const table_data products = read_table("nwind.mdb", "Products");
    ASSERT_EQ(products.rows.size(), 77u);
    const std::size_t discontinued = column(products, "Discontinued");
    // Booleans render as "False" or "True".
    EXPECT_EQ(products.rows[0][discontinued].kind, field_value::type::boolean);
    EXPECT_EQ(field_value_text(products.rows[0][discontinued]), "False");
    EXPECT_EQ(field_value_text(
                  (*row_with(products, "ProductName", "Chef Anton's Gumbo Mix"))[discontinued]),
              "True");
    EXPECT_EQ((*row_with(products, "ProductName",
                         "Chef Anton's Gumbo Mix"))[column(products, "UnitPrice")]
                  .number,
              21.35);

    const table_data employees = read_table("nwind.mdb", "Employees");
    ASSERT_EQ(employees.rows.size(), 9u);
    const std::size_t photo = column(employees, "Photo"), notes = column(employees, "Notes");
    // OLE object fields such as Photo read as empty text and never as null.
    for (const auto& row : employees.rows) {
        EXPECT_EQ(row[photo].kind, field_value::type::text);
        EXPECT_EQ(row[photo].text, "");
    }
    const auto* davolio = row_with(employees, "LastName", "Davolio");
    ASSERT_TRUE(davolio);
    EXPECT_EQ((*davolio)[column(employees, "Address")].text, "507 - 20th Ave. E.\r\nApt. 2A");
    const std::string& note = (*davolio)[notes].text;
    EXPECT_EQ(note.rfind("Education includes a BA in psychology", 0), 0u);
    EXPECT_NE(note.find("\"The Art of the Cold Call.\""), std::string::npos);
    EXPECT_EQ(field_value_text((*davolio)[column(employees, "BirthDate")]), "1948-12-08");

    // The table name comes out of the Jet3 code page as UTF-8 text.
    const table_data umsaetze = read_table("nwind.mdb", "Umsätze");
    EXPECT_EQ(umsaetze.name, "Umsätze");
    EXPECT_EQ(umsaetze.rows.size(), 830u);
}

// A memo may claim 1 GiB, and all the tables of a database together get the limit a workbook
// gets: each read is charged, and one that would go past what is left gives nothing.
TEST(mdb_reader, the_tables_of_a_database_share_one_byte_limit) {
    REQUIRE_FIXTURE("nwind.mdb");
    const std::filesystem::path file = fixture_path("nwind.mdb");
    table_data table;
    std::uint64_t left = database_byte_limit;
    // left starts at database_byte_limit and is lowered by what each read charges.
    ASSERT_EQ(read_mdb_table(file, "", "Employees", table, &left), mdb_status::ok);
    const std::uint64_t employees = database_byte_limit - left;
    std::uint64_t memo_bytes = 0;
    for (const auto& row : table.rows) memo_bytes += row[column(table, "Notes")].text.size();
    // The charge covers at least the memo text plus 9 rows of field_value slots.
    EXPECT_GE(employees, memo_bytes + 9 * table.field_names.size() * sizeof(field_value));
    ASSERT_EQ(read_mdb_table(file, "", "Shippers", table, &left), mdb_status::ok);
    // A second table is charged from the same left, which lowers it further.
    EXPECT_LT(left, database_byte_limit - employees);

    // Exactly employees bytes is enough and leaves left at 0. One byte less, half the memo bytes
    // or nothing all give too_large with no rows and leave left as it was.
    for (const std::uint64_t given : {employees, employees - 1, memo_bytes / 2, std::uint64_t{0}}) {
        left = given;
        const mdb_status status = read_mdb_table(file, "", "Employees", table, &left);
        EXPECT_EQ(status, given == employees ? mdb_status::ok : mdb_status::too_large) << given;
        EXPECT_EQ(table.rows.size(), given == employees ? 9u : 0u) << given;
        EXPECT_EQ(left, given == employees ? 0 : given) << given;
    }
}

TEST(mdb_reader, reads_a_big_table_whole) {
    REQUIRE_FIXTURE("roster-big.mdb");
    const table_data table = read_table("roster-big.mdb", "学生");
    ASSERT_EQ(table.rows.size(), 20000u);
    // Size 20001 lets each id from 1 to 20000 index the vector directly, leaving index 0 unused.
    std::vector<bool> seen(20001);
    std::size_t nulls = 0;
    for (const auto& row : table.rows) {
        ASSERT_EQ(row.size(), 6u);
        const double id = row[0].number;
        ASSERT_TRUE(id >= 1 && id <= 20000) << id;
        seen[static_cast<std::size_t>(id)] = true;
        nulls += row[5].kind == field_value::type::null;
        ASSERT_EQ(row[1].kind, field_value::type::text);
        // "班"[2] is the last of the three UTF-8 bytes of 班, so each class text must end in that
        // character.
        ASSERT_EQ(row[1].text.back(), "班"[2]);
    }
    // 20000 rows with 20000 different ids means none is read twice or lost.
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 20000);
    EXPECT_EQ(nulls, 6666u);
}

namespace {

// The 学生 rows of roster-cn.mdb fill page 26; its slot table starts at offset 14, a slot per row
// with the row's offset and the flags 0x8000 (deleted or moved here) and 0x4000 (moved away).
constexpr std::size_t roster_page = 26 * 4096;

std::uint16_t slot(const std::string& bytes, int row) {
    const std::size_t at = roster_page + 14 + 2 * row;
    // Each slot is two bytes, low byte first.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void set_slot(std::string& bytes, int row, std::uint16_t value) {
    bytes[roster_page + 14 + 2 * row] = static_cast<char>(value & 0xff);
    bytes[roster_page + 14 + 2 * row + 1] = static_cast<char>(value >> 8);
}

strings names(const table_data& table) {
    strings result;
    for (const auto& row : table.rows) result.push_back(row[2].text);
    return result;
}

}  // namespace

TEST(mdb_reader, skips_deleted_rows_and_reads_moved_rows_once_in_page_order) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    const std::string original = read_file_bytes(fixture_path("roster-cn.mdb"));
    // The fixture layout is checked first: byte 0 of page 26 is 1, and the count at byte 12 is 30.
    ASSERT_EQ(original[roster_page], 1);  // a data page
    ASSERT_EQ(original[roster_page + 12], 30);
    temporary_folder folder;
    const auto file = folder / "roster.mdb";
    const strings first_names{"张伟", "李娜", "王芳", "刘洋", "陈静"};

    // Deleted: libmdb 1.0 takes 0x4000 for the deleted flag and would still read this row.
    std::string deleted = original;
    // Setting 0x8000 on slot 1 drops 李娜, so 张伟 is followed directly by 王芳.
    set_slot(deleted, 1, slot(deleted, 1) | 0x8000);
    write_file_bytes(file, deleted);
    table_data table;
    ASSERT_EQ(read_mdb_table(file, "", "学生", table), mdb_status::ok);
    ASSERT_EQ(table.rows.size(), 29u);
    const strings remaining = names(table);
    EXPECT_EQ(strings(remaining.begin(), remaining.begin() + 3), (strings{"张伟", "王芳", "刘洋"}));

    // 王芳 moved to slot 2 from slot 3 or from slot 1: the old slot turns into a 4-byte stub
    // pointing to page 26, slot 2; the row counts once, at slot 2, whether the stub comes after it
    // in the scan or before it.
    for (const int stub : {3, 1}) {
        SCOPED_TRACE("stub in slot " + std::to_string(stub));
        std::string moved = original;
        // & 0x1fff keeps the row's offset within the page and drops the flag bits.
        const std::size_t stub_offset = roster_page + (slot(moved, stub) & 0x1fff);
        // page << 8 | row gives 0x1A02 for page 26, row 2, written below low byte first into the
        // stub's 4 bytes.
        const std::uint32_t pointer = 26 << 8 | 2;
        for (int i = 0; i < 4; ++i) moved[stub_offset + i] = static_cast<char>(pointer >> (8 * i));
        set_slot(moved, stub, slot(moved, stub) | 0x4000);
        // Slot 2 gets 0x8000 to mark the row that was moved into it, and the stub slot gets
        // 0x4000.
        set_slot(moved, 2, slot(moved, 2) | 0x8000);
        write_file_bytes(file, moved);
        ASSERT_EQ(read_mdb_table(file, "", "学生", table), mdb_status::ok);
        ASSERT_EQ(table.rows.size(), 29u);
        strings expected = first_names;
        // The stub's slot no longer yields its own row: with stub 3 the first four are 张伟, 李娜, 王芳,
        // 陈静, and with stub 1 they are 张伟, 王芳, 刘洋, 陈静.
        expected.erase(expected.begin() + stub);
        const strings read = names(table);
        EXPECT_EQ(strings(read.begin(), read.begin() + 4), expected);
        EXPECT_EQ(std::count(read.begin(), read.end(), "王芳"), 1);
    }
}

TEST(mdb_reader, finds_user_tables_only_and_ignores_case_in_names) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    const struct {
        std::string asked;
        mdb_status status;
        std::string name;
    } cases[] = {
        {"cpw", mdb_status::ok, "cpw"},
        {"APW", mdb_status::ok, "apw"},
        {"不存在", mdb_status::no_such_table, ""},
        {"", mdb_status::no_such_table, ""},
        {"学生 ", mdb_status::no_such_table, ""},
        {"MSysObjects", mdb_status::no_such_table, ""},
        {"MSysAccessObjects", mdb_status::no_such_table, ""},
        {"\xff\xfe", mdb_status::no_such_table, ""},
    };
    for (const auto& c : cases) {
        table_data table;
        EXPECT_EQ(read_mdb_table(fixture_path("roster-cn.mdb"), "", c.asked, table), c.status)
            << c.asked;
        // A match gives the name as stored, so "APW" comes back as "apw"; no match leaves the name
        // empty.
        EXPECT_EQ(table.name, c.name);
        if (c.status != mdb_status::ok) {
            EXPECT_TRUE(table.field_names.empty());
            continue;
        }
        // The cpw and apw tables each have the fields 序号 and 姓名 and a single row.
        EXPECT_EQ(table.field_names, (strings{"序号", "姓名"}));
        EXPECT_EQ(table.rows.size(), 1u);
    }
}

TEST(mdb_reader, gives_utf8_whatever_charset_the_environment_asks_libmdb_for) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    REQUIRE_FIXTURE("nwind.mdb");
    const char* before = getenv("MDBICONV");
    const std::string kept = before ? before : "";
    // The reader must ignore this setting; EXPECT is used so that the restoring code below is
    // always reached.
    setenv("MDBICONV", "GBK", 1);
    strings tables;
    EXPECT_EQ(list_mdb_tables(fixture_path("roster-cn.mdb"), "", tables), mdb_status::ok);
    EXPECT_EQ(tables, (strings{"学生", "教师", "apw", "cpw"}));
    const table_data teachers = read_table("roster-cn.mdb", "教师");
    EXPECT_EQ(teachers.field_names, (strings{"工号", "姓名"}));
    EXPECT_EQ(list_mdb_tables(fixture_path("nwind.mdb"), "", tables), mdb_status::ok);
    // A Jet3 name with a non-ASCII letter also comes out as UTF-8 under GBK.
    EXPECT_EQ(tables.back(), "Umsätze");
    if (before)
        setenv("MDBICONV", kept.c_str(), 1);
    else
        unsetenv("MDBICONV");
}

TEST(mdb_reader, a_password_written_in_chinese_opens_the_file) {
    REQUIRE_FIXTURE("pwd-none.mdb");
    temporary_folder folder;
    std::string bytes = read_file_bytes(fixture_path("pwd-none.mdb"));
    const std::string header =
        with_password_bytes(bytes.substr(0, 4096), "", ucs2(u"学校密码"), 40);
    bytes.replace(0, header.size(), header);
    const auto file = folder / "密码.mdb";
    write_file_bytes(file, bytes);

    strings tables;
    EXPECT_EQ(list_mdb_tables(file, "学校密码", tables), mdb_status::ok);
    EXPECT_EQ(tables, strings{"人员"});
    // The prefix 学校 fails as wrong_password and clears the list.
    EXPECT_EQ(list_mdb_tables(file, "学校", tables), mdb_status::wrong_password);
    EXPECT_TRUE(tables.empty());
}

TEST(mdb_reader, files_that_are_not_access_databases_cannot_be_opened) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    temporary_folder folder;
    const std::string roster = read_file_bytes(fixture_path("roster-cn.mdb"));
    std::string no_magic = roster;
    no_magic[1] = 0;
    std::string unknown_version = roster;
    unknown_version[0x14] = 9;
    std::string no_catalogue = roster;
    // Page 2 must define the catalogue table, and changing its first byte removes that.
    no_catalogue[2 * 4096] = 0x01;  // page 2 must define the catalogue table
    const struct {
        std::string name;
        std::string bytes;
    } files[] = {
        {"empty.mdb", ""},
        {"text.mdb", "序号,姓名\n1,张伟\n"},
        {"zeros.mdb", std::string(64 * 1024, '\0')},
        {"no-magic.mdb", no_magic},
        {"unknown-version.mdb", unknown_version},
        {"no-catalogue.mdb", no_catalogue},
    };
    // Every such file is refused by both listing and reading, and the stale list entry is cleared.
    for (const auto& f : files) {
        write_file_bytes(folder / f.name, f.bytes);
        strings tables{"left over"};
        EXPECT_EQ(list_mdb_tables(folder / f.name, "", tables), mdb_status::cannot_open) << f.name;
        EXPECT_TRUE(tables.empty()) << f.name;
        table_data table;
        EXPECT_EQ(read_mdb_table(folder / f.name, "", "学生", table), mdb_status::cannot_open)
            << f.name;
    }
    strings tables;
    EXPECT_EQ(list_mdb_tables(folder / "absent.mdb", "", tables), mdb_status::cannot_open);
    // A missing file and a directory are refused the same way.
    EXPECT_EQ(list_mdb_tables(folder.path(), "", tables), mdb_status::cannot_open);
}

namespace {

// Whatever a damaged file gives must be well formed: a known status, rows as wide as the names.
void expect_sane_results(const std::filesystem::path& file, std::size_t most_rows) {
    strings tables;
    const mdb_status listed = list_mdb_tables(file, "", tables);
    // The ASSERTs in this void helper end only the helper, and the calling loop goes on.
    ASSERT_TRUE(listed == mdb_status::ok || listed == mdb_status::cannot_open);
    if (listed != mdb_status::ok) {
        ASSERT_TRUE(tables.empty());
    }
    // A listed table may still fail to read from a damaged file; only cannot_open and
    // no_such_table are allowed besides ok.
    for (const auto& name : tables) {
        table_data table;
        const mdb_status read = read_mdb_table(file, "", name, table);
        ASSERT_TRUE(read == mdb_status::ok || read == mdb_status::cannot_open ||
                    read == mdb_status::no_such_table);
        ASSERT_LE(table.rows.size(), most_rows);
        for (const auto& row : table.rows) ASSERT_EQ(row.size(), table.field_names.size());
    }
}

}  // namespace

TEST(mdb_reader, truncated_files_give_cannot_open_or_part_of_the_data) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    REQUIRE_FIXTURE("nwind.mdb");
    temporary_folder folder;
    for (const std::string fixture : {"roster-cn.mdb", "nwind.mdb"}) {
        const std::string bytes = read_file_bytes(fixture_path(fixture));
        const std::size_t page = fixture == "nwind.mdb" ? 2048 : 4096;
        for (const std::size_t length :
             {std::size_t{1}, std::size_t{0x97}, page - 1, page, 3 * page - 1, 3 * page,
              3 * page + 100, 10 * page, bytes.size() / 2, bytes.size() / 2 + 7,
              bytes.size() - page, bytes.size() - 1}) {
            SCOPED_TRACE(fixture + " cut to " + std::to_string(length));
            const auto file = folder / ("cut-" + fixture);
            write_file_bytes(file, bytes.substr(0, length));
            strings tables;
            const mdb_status status = list_mdb_tables(file, "", tables);
            // Below three pages the header check refuses the file; longer cuts may give part of
            // the data.
            if (length < 3 * page) {
                EXPECT_EQ(status, mdb_status::cannot_open);
            }
            expect_sane_results(file, 3000);
        }
    }
    // Cut off only the last page: the roster's rows all sit before it.
    const std::string bytes = read_file_bytes(fixture_path("roster-cn.mdb"));
    const auto file = folder / "short.mdb";
    // Removing one 4096-byte page from the end keeps all 30 roster rows readable.
    write_file_bytes(file, bytes.substr(0, bytes.size() - 4096));
    table_data table;
    EXPECT_EQ(read_mdb_table(file, "", "学生", table), mdb_status::ok);
    EXPECT_EQ(table.rows.size(), 30u);
}

TEST(mdb_reader, a_table_whose_page_map_is_empty_cannot_be_opened) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    // 学生's definition (page 24) points at its page map, row 0 of page 25. Point it at row 1
    // and give row 1 no length: libmdb then walks a null map (mdb-export crashes on this file).
    std::string bytes = read_file_bytes(fixture_path("roster-cn.mdb"));
    // The pointer is 4 bytes, page << 8 | row and low byte first, so byte 1 holds the page, 25.
    const std::size_t map_pointer = 24 * 4096 + 55, map_slots = 25 * 4096 + 14;
    ASSERT_EQ(bytes[map_pointer + 1], 25);
    const std::uint32_t row_1 = 25 << 8 | 1;
    for (int i = 0; i < 4; ++i) bytes[map_pointer + i] = static_cast<char>(row_1 >> (8 * i));
    // Copying slot 0's entry into slot 1 gives row 1 the same offset as row 0, so row 1 has no
    // length.
    bytes[map_slots + 2] = bytes[map_slots];
    bytes[map_slots + 3] = bytes[map_slots + 1];
    temporary_folder folder;
    write_file_bytes(folder / "no-map.mdb", bytes);

    table_data table;
    EXPECT_EQ(read_mdb_table(folder / "no-map.mdb", "", "学生", table), mdb_status::cannot_open);
    // Only the damaged table is refused; 教师, read from the same file, still gives its 3 rows.
    EXPECT_EQ(read_mdb_table(folder / "no-map.mdb", "", "教师", table), mdb_status::ok);
    EXPECT_EQ(table.rows.size(), 3u);
}

TEST(mdb_reader, files_with_damaged_bytes_never_crash_or_hang) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    REQUIRE_FIXTURE("DateTest.mdb");
    REQUIRE_FIXTURE("nwind.mdb");
    temporary_folder folder;
    // The fixed seed repeats the same damage on every run.
    std::mt19937 random(20240229);
    for (const std::string fixture : {"roster-cn.mdb", "DateTest.mdb", "nwind.mdb"}) {
        const std::string original = read_file_bytes(fixture_path(fixture));
        const std::size_t page = fixture == "nwind.mdb" ? 2048 : 4096;
        for (int round = 0; round < 60; ++round) {
            std::string bytes = original;
            // Damage past page 0 (the header check covers that) and mostly in the first pages,
            // where the catalogue, the table definitions and the rows are.
            const std::size_t span =
                round % 2 ? std::min<std::size_t>(bytes.size(), 64 * page) : bytes.size();
            const int flips = 1 + round % 16;
            for (int f = 0; f < flips; ++f) {
                // page + random % (span - page) never touches page 0.
                const std::size_t at = page + random() % (span - page);
                // Two rounds in three flip a single bit, and the third writes a random byte.
                bytes[at] = static_cast<char>(round % 3 ? bytes[at] ^ (1 << random() % 8)
                                                        : static_cast<char>(random()));
            }
            SCOPED_TRACE(fixture + " round " + std::to_string(round));
            const auto file = folder / ("damaged-" + fixture);
            write_file_bytes(file, bytes);
            // At most 3000 rows may come, nwind.mdb's largest table having 2155.
            expect_sane_results(file, 3000);
        }
    }
}
