// Table and field listings on the fixture files, and what happens when a workbook cannot be
// opened.

#include "database/table_listing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "database/database_connection.h"
#include "database/xls/workbook_builder.h"
#include "support/fixtures.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"

namespace {

using texts = std::vector<std::string>;

// Turns a fixture name into its full path as a string for the listing functions.
std::string fixture(const char* name) { return fixture_path(name).string(); }

TEST(list_access_tables, gives_user_tables_in_catalogue_order) {
    struct listing_case {
        const char* file;
        const char* password;
        bool opened;
        texts tables;
    } cases[] = {
        {"roster-cn.mdb", "", true, {"学生", "教师", "apw", "cpw"}},
        {"nwind.mdb",
         "",
         true,
         {"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers", "Employees",
          "Suppliers", "Umsätze"}},
        {"empty-tables.mdb", "", true, {}},
        {"pwd-set.mdb", "testpassword", true, {"人员"}},
        {"pwd-set.mdb", "wrong", false, {}},
        {"pwd-set.mdb", "", false, {}},
        {"pwd-none.mdb", "whatever", true, {"人员"}},
        {"例子.xls", "", false, {}},
        {"无此文件.mdb", "", false, {}},
    };
    // The missing-file case is left out on purpose, because that file must not exist.
    for (const listing_case& test : cases)
        if (std::string(test.file) != "无此文件.mdb") REQUIRE_FIXTURE(test.file);
    for (const listing_case& test : cases) {
        // The vector starts non-empty so that the test also checks it is replaced, including when
        // the open fails and the expected list is empty.
        texts tables = {"left over"};
        EXPECT_EQ(list_access_tables(fixture(test.file), test.password, tables), test.opened)
            << test.file << " / " << test.password;
        EXPECT_EQ(tables, test.tables) << test.file << " / " << test.password;
    }
}

TEST(list_excel_sheets, gives_every_sheet_with_a_dollar_in_workbook_order) {
    struct listing_case {
        const char* file;
        texts sheets;
    } cases[] = {
        {"例子.xls", {"Sheet1$", "Sheet2$"}},
        {"fields-edge.xls", {"空白表头$", "二十七列$", "空格表头$"}},
        {"ragged.xls", {"Sheet1$", "Sheet2$", "Sheet3$"}},
        {"namesdemo.xls", {"Sheet1$", "Sheet2$", "Sheet3$", "Seamus O'Reilly$"}},
    };
    for (const listing_case& test : cases) REQUIRE_FIXTURE(test.file);
    // Scripted prompts record any prompt raised; the log staying empty below shows listing sheets
    // asked nothing.
    scoped_scripted_prompts prompts;
    for (const listing_case& test : cases) {
        texts sheets = {"left over"};
        EXPECT_TRUE(list_excel_sheets(fixture(test.file), sheets)) << test.file;
        EXPECT_EQ(sheets, test.sheets) << test.file;
    }
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST(list_excel_sheets, a_listed_sheet_name_with_an_apostrophe_can_be_queried) {
    REQUIRE_FIXTURE("namesdemo.xls");
    database_connection connection;
    open_database(connection, "xls", fixture("namesdemo.xls"), "");
    // The name, apostrophe included, goes between brackets unchanged and still names a sheet the
    // query can read.
    record_set rows = connection.query_records("select * from [Seamus O'Reilly$]");
    EXPECT_GE(rows.field_count(), 1);
}

TEST(list_excel_sheets, an_unopenable_workbook_gives_false_and_asks_nothing) {
    temporary_folder folder;
    write_file_bytes(folder / "坏.xls", "not a workbook");
    scoped_scripted_prompts prompts;
    // An empty file name resolves to the program folder and a "\": no file there either.
    for (const std::string& path : {(folder / "坏.xls").string(), folder.path().string() + "\\",
                                    (folder / "无此文件.xls").string()}) {
        // Each path must fail and also leave the vector empty rather than holding the old entry.
        texts sheets = {"left over"};
        EXPECT_FALSE(list_excel_sheets(path, sheets)) << path;
        EXPECT_TRUE(sheets.empty()) << path;
    }
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST(list_access_fields, gives_the_columns_of_a_table_in_order) {
    struct fields_case {
        const char* file;
        const char* table;
        texts fields;
    } cases[] = {
        {"roster-cn.mdb", "学生", {"序号", "班级", "姓名", "性别", "出生日期", "备注"}},
        {"roster-cn.mdb", "apw", {"序号", "姓名"}},
        {"empty-tables.mdb", "学生", {}},
        {"nwind.mdb", "Shippers", {"ShipperID", "CompanyName", "Phone"}},
        // The name enters the query quoted: a blank in it is part of the name.
        {"nwind.mdb",
         "Order Details",
         {"OrderID", "ProductID", "UnitPrice", "Quantity", "Discount"}},
        // No password reaches the field listing.
        {"pwd-set.mdb", "人员", {}},
        {"pwd-none.mdb", "人员", {"ID", "姓名", "部门"}},
    };
    for (const fields_case& test : cases) REQUIRE_FIXTURE(test.file);
    for (const fields_case& test : cases) {
        texts fields = {"left over"};
        // The return value is not checked here; only the columns matter, and for the
        // password-protected file the list comes back empty.
        list_access_fields(fixture(test.file), test.table, fields);
        EXPECT_EQ(fields, test.fields) << test.file << " / " << test.table;
    }
}

// A header really named "F" + its column number is a field like any other; only a blank cell
// (or one of spaces) ends the list, while queries still give the blank its driver name.
TEST(list_excel_fields, a_header_named_like_a_blank_ones_stand_in_is_listed) {
    // One header row gives two answers: fields is what the listing returns, and columns is what a
    // query over the same sheet calls each column.
    struct header_case {
        texts header;
        texts fields;   // as the settings program lists them
        texts columns;  // as a query names them
    } cases[] = {
        {{"F1", "F2", "", "F4"}, {"F1", "F2"}, {"F1", "F2", "F3", "F4"}},
        {{"F1"}, {"F1"}, {"F1"}},
        {{"姓名", "F2", "F3"}, {"姓名", "F2", "F3"}, {"姓名", "F2", "F3"}},
        {{"", "F2"}, {}, {"F1", "F2"}},
        {{"F1", "  ", "x"}, {"F1"}, {"F1", "  ", "x"}},
    };
    temporary_folder folder;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const header_case& test = cases[i];
        const std::filesystem::path path = folder / (std::to_string(i) + ".xls");
        // Builds a one-sheet workbook named 表 whose first row is the header under test and whose
        // second row holds the single value 值.
        write_file_bytes(path, xls_test::text_workbook({{"表", {test.header, {"值"}}}}));
        texts fields = {"left over"};
        // Sheet 1 is the first sheet. For the header F1, F2, blank, F4 the listing stops at the
        // blank third cell and gives F1, F2, while the query below names the blank F3.
        list_excel_fields(path.string(), 1, fields);
        EXPECT_EQ(fields, test.fields) << i;
        database_connection connection;
        open_database(connection, "xls", path.string(), "");
        record_set rows = connection.query_records("select * from [表$]");
        texts columns;
        // Field positions count from 1 up to field_count inclusive.
        for (int position = 1; position <= rows.field_count(); ++position)
            columns.push_back(rows.field_name(position));
        EXPECT_EQ(columns, test.columns) << i;
    }
}

TEST(list_excel_fields, reads_the_first_row_up_to_a_blank_cell) {
    REQUIRE_FIXTURE("fields-edge.xls");
    REQUIRE_FIXTURE("例子.xls");
    REQUIRE_FIXTURE("roster-cn.mdb");
    texts fields;
    // The second sheet of this fixture has 27 header cells; the listing keeps a header's
    // surrounding spaces, as " 学号 " shows.
    list_excel_fields(fixture("fields-edge.xls"), 2, fields);
    ASSERT_EQ(fields.size(), 27u);
    EXPECT_EQ(fields[1], " 学号 ");
    EXPECT_EQ(fields[26], "第27列AA");

    struct fields_case {
        const char* file;
        int sheet;
        texts fields;
    } cases[] = {
        {"fields-edge.xls", 1, {"姓名", "班级"}},
        {"fields-edge.xls", 3, {"姓名"}},
        {"例子.xls", 1, {"序号", "班级", "姓名", "性别", "出生日期"}},
        {"例子.xls", 2, {}},
        {"例子.xls", 3, {}},
        {"例子.xls", 0, {}},
        {"roster-cn.mdb", 1, {}},
    };
    for (const fields_case& test : cases) {
        // Reset before each case, so a stale list from the previous case cannot pass for a result.
        fields = {"left over"};
        list_excel_fields(fixture(test.file), test.sheet, fields);
        EXPECT_EQ(fields, test.fields) << test.file << " / " << test.sheet;
    }
}

}  // namespace
