// Table and field listings on the fixture files, and what happens when a workbook cannot be
// opened.

#include "database/table_listing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "database/database_connection.h"
#include "support/fixtures.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"

namespace {

using texts = std::vector<std::string>;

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
    for (const listing_case& test : cases)
        if (std::string(test.file) != "无此文件.mdb") REQUIRE_FIXTURE(test.file);
    for (const listing_case& test : cases) {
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
    scoped_scripted_prompts prompts;
    for (const listing_case& test : cases) {
        texts sheets = {"left over"};
        list_excel_sheets(fixture(test.file), sheets);
        EXPECT_EQ(sheets, test.sheets) << test.file;
    }
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST(list_excel_sheets, a_listed_sheet_name_with_an_apostrophe_can_be_queried) {
    REQUIRE_FIXTURE("namesdemo.xls");
    database_connection connection;
    open_database(connection, "xls", fixture("namesdemo.xls"), "");
    record_set rows = connection.query_records("select * from [Seamus O'Reilly$]");
    EXPECT_GE(rows.field_count(), 1);
}

// A stand-in for the desktop's opener, first on PATH, that writes down its arguments.
class stub_opener {
  public:
    stub_opener() : saved_path_(getenv("PATH") ? getenv("PATH") : "") {
        const std::filesystem::path script = folder_ / "xdg-open";
        write_file_bytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                     (folder_ / "arguments").string() + ".part\"\nmv \"" +
                                     (folder_ / "arguments").string() + ".part\" \"" +
                                     (folder_ / "arguments").string() + "\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", (folder_.path().string() + ":" + saved_path_).c_str(), 1);
    }
    ~stub_opener() { setenv("PATH", saved_path_.c_str(), 1); }

    // What the opener was given, once it has run (it runs detached).
    std::string arguments() const {
        const std::filesystem::path written = folder_ / "arguments";
        for (int wait = 0; wait < 100 && !std::filesystem::exists(written); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return read_file_bytes(written);
    }
    bool ran() const { return std::filesystem::exists(folder_ / "arguments"); }

  private:
    temporary_folder folder_;
    std::string saved_path_;
};

const char* capture_message =
    "如果数据库有密码，那么在程序运行期间，请一直打开它！数据库最好加‘修改权限密码’而不是‘打开权限"
    "密码’";

TEST(list_excel_sheets, an_unopenable_workbook_is_handed_to_the_desktop_then_tried_once_more) {
    REQUIRE_FIXTURE("例子.xls");
    temporary_folder folder;
    const std::filesystem::path workbook = folder / "加密 名单.xls";
    write_file_bytes(workbook, read_file_bytes(fixture_path("例子.xls")).substr(0, 700));
    stub_opener opener;
    scoped_scripted_prompts prompts;
    const int reads = read_database_statistics().file_reads;
    texts sheets = {"left over"};
    list_excel_sheets(workbook.string(), sheets);
    EXPECT_TRUE(sheets.empty());
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_FALSE(prompts.script.log[0].is_input);
    EXPECT_EQ(prompts.script.log[0].title, "42");
    EXPECT_EQ(prompts.script.log[0].text, capture_message);
    EXPECT_EQ(prompts.script.log[0].buttons, prompt_buttons::ok);
    EXPECT_EQ(read_database_statistics().file_reads, reads + 2);  // the first open and one more
    EXPECT_EQ(opener.arguments(), workbook.string() + "\n");      // one argument, no shell quoting
}

TEST(list_excel_sheets, without_an_opener_the_title_says_it_could_not_start) {
    temporary_folder folder, empty_bin;
    const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", empty_bin.path().c_str(), 1);
    scoped_scripted_prompts prompts;
    texts sheets;
    list_excel_sheets((folder / "无此文件.xls").string(), sheets);
    setenv("PATH", saved_path.c_str(), 1);
    EXPECT_TRUE(sheets.empty());
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "2");
    EXPECT_EQ(prompts.script.log[0].text, capture_message);
}

TEST(list_excel_sheets, the_settings_program_asks_without_starting_anything) {
    temporary_folder folder;
    stub_opener opener;
    scoped_scripted_prompts prompts;
    const int reads = read_database_statistics().file_reads;
    write_file_bytes(folder / "坏.xls", "not a workbook");
    texts sheets = {"left over"};
    // An empty file name resolves to the program folder and a "\": no file there either.
    for (const std::string& path : {(folder / "坏.xls").string(), folder.path().string() + "\\"})
        list_excel_sheets(path, sheets, sheet_listing_caller::settings_program);
    EXPECT_TRUE(sheets.empty());
    ASSERT_EQ(prompts.script.log.size(), 2u);
    for (const scripted_prompts::asked& asked : prompts.script.log) {
        EXPECT_EQ(asked.title, "提醒：");
        EXPECT_EQ(asked.text,
                  "如果数据库有密码，那么在程序运行期间，请一直打开它，先打开数据库，再按‘确定’！");
        EXPECT_EQ(asked.buttons, prompt_buttons::ok);
    }
    EXPECT_EQ(read_database_statistics().file_reads, reads + 2);  // the folder is no file to read
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(opener.ran());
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
        // The name enters the query without brackets, so a name with a blank fails as it did.
        {"nwind.mdb", "Order Details", {}},
        // No password reaches the field listing.
        {"pwd-set.mdb", "人员", {}},
        {"pwd-none.mdb", "人员", {"ID", "姓名", "部门"}},
    };
    for (const fields_case& test : cases) REQUIRE_FIXTURE(test.file);
    for (const fields_case& test : cases) {
        texts fields = {"left over"};
        list_access_fields(fixture(test.file), test.table, fields);
        EXPECT_EQ(fields, test.fields) << test.file << " / " << test.table;
    }
}

TEST(list_excel_fields, reads_the_first_row_up_to_a_blank_cell) {
    REQUIRE_FIXTURE("fields-edge.xls");
    REQUIRE_FIXTURE("例子.xls");
    REQUIRE_FIXTURE("roster-cn.mdb");
    texts fields;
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
        fields = {"left over"};
        list_excel_fields(fixture(test.file), test.sheet, fields);
        EXPECT_EQ(fields, test.fields) << test.file << " / " << test.sheet;
    }
}

}  // namespace
