/*
 * Checks the record search helpers: build_record_filter turns a typed value and a field name into
 * a where clause, checked first as text and then by running it on a generated workbook;
 * is_all_digits decides when a value may stand unquoted; pinyin_initials reduces names to pinyin
 * letters; and update_suggestions fills a suggestion list from an open name query, comparing
 * against the last trimmed text kept in a string the caller holds between calls.
 */
#include "capture/core/record_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "database/database_connection.h"
#include "database/xls/workbook_builder.h"
#include "support/temporary_folder.h"

TEST(record_filter, builds_the_where_clause) {
    // A lone * means no filter, but with a blank before it the text is searched as typed; a value
    // stands unquoted only when exact and numeric are both set and it is all digits, so 007 stays
    // bare while 12a and 1.5 are quoted; single quotes are doubled.
    const struct {
        const char* value;
        const char* field;
        bool exact, numeric;
        const char* filter;
    } cases[] = {
        {"*", "姓名", false, false, ""},
        {"*", "序号", true, true, ""},
        {" *", "姓名", false, false, "where [姓名] like '% *%'"},
        {"张", "姓名", false, false, "where [姓名] like '%张%'"},
        {"张", "姓名", true, false, "where [姓名] = '张'"},
        {"12", "序号", true, true, "where [序号] = 12"},
        {"007", "序号", true, true, "where [序号] = 007"},
        {"12a", "序号", true, true, "where [序号] = '12a'"},
        {"1.5", "序号", true, true, "where [序号] = '1.5'"},
        {"12", "序号", false, true, "where [序号] like '%12%'"},  // numeric needs exact
        {"O'Neil", "姓名", false, false, "where [姓名] like '%O''Neil%'"},
        {"O'Neil", "姓名", true, false, "where [姓名] = 'O''Neil'"},
        {"'; drop table x; --", "姓名", true, true, "where [姓名] = '''; drop table x; --'"},
        {"50%", "序号", true, false, "where [序号] = '50%'"},
        {"like", "姓名", true, false, "where [姓名] = 'like'"},
        {"张 三", "姓名", false, false, "where [姓名] like '%张 三%'"},
        {"x", "未设置", false, false, "where [未设置] like '%x%'"},
        // A closing bracket cannot stand inside brackets: such a name is quoted instead.
        {"x", "a] or [b", true, false, "where \"a] or [b\" = 'x'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(build_record_filter(c.value, c.field, c.exact, c.numeric), c.filter)
            << c.value << " exact=" << c.exact << " numeric=" << c.numeric;
}

int row_count(record_set rows) {
    // Counts records from the first until the set reports its end.
    int count = 0;
    for (rows.move_to_first_record(); !rows.record_set_at_end(); rows.move_to_next_record())
        ++count;
    return count;
}

// Headers a workbook can hold, each a search field: the filter and the suggestion query reach
// that field and nothing else, whatever its name holds.
TEST(record_filter, any_field_name_stays_one_name) {
    // Names holding brackets, quotes, comment marks, a keyword or a leading sqlite_ must each act
    // as one column name in both queries.
    const std::vector<std::string> fields = {"序号",
                                             "序号] like '%' or [序号",
                                             "身份证号(18位)",
                                             "姓 名",
                                             "q\"t",
                                             "a]b\"c",
                                             "x'y",
                                             "[",
                                             "--",
                                             "sqlite_x",
                                             "F1",
                                             "select"};
    xls_test::text_sheet sheet{"sqlite_名单", {fields}};
    // In data row r every cell reads v and r, v1 to v30, so a search finds the same records in any
    // column.
    for (int record = 1; record <= 30; ++record)
        sheet.rows.emplace_back(fields.size(), std::string("v").append(std::to_string(record)));
    temporary_folder folder;
    write_file_bytes(folder / "名单.xls", xls_test::text_workbook({sheet}));
    database_connection connection;
    open_database(connection, "xls", (folder / "名单.xls").string(), "");
    const std::string table = "[sqlite_名单$]";

    const std::tuple<const char*, bool, int> searches[] = {
        {"v7", true, 1}, {"v1", false, 11}, {"无此值", false, 0}, {"无此值", true, 0}};
    for (const std::string& field : fields) {
        for (const auto& [value, exact, rows] : searches)
            EXPECT_EQ(row_count(connection.query_records(
                          "select * from " + table + " " +
                          build_record_filter(value, field, exact, false))),
                      rows)
                << field << " / " << value;
        EXPECT_EQ(row_count(open_suggestion_query(connection, field, table)), 30) << field;
    }
}

TEST(record_filter, is_all_digits) {
    // The empty string counts as all digits; signs, a point, a blank and full-width digits do not.
    const std::pair<const char*, bool> cases[] = {
        {"007", true}, {"", true},      {"-1", false},  {"1.5", false},
        {"1 ", false}, {"１２", false}, {"12a", false}, {"+3", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(is_all_digits(text), expected) << text;
}

TEST(pinyin, initials_and_full_pinyin) {
    // 单 and 曾 take the readings s and z at the start of a name, while 单 in 简单 gives d; Latin is
    // lowercased with its inner blank and apostrophe kept, outer blanks are dropped, digits and
    // brackets pass through.
    const std::pair<const char*, const char*> initials[] = {
        {"张三", "zs"},          {"欧阳晓", "oyx"},   {"曾静", "zj"},
        {"单丽", "sl"},          {"简单", "jd"},      {"Liam O'Neil", "liam o'neil"},
        {"高一(1)班", "gy(1)b"}, {"ZW", "zw"},        {"", ""},
        {"  张  ", "z"},         {"张三3号", "zs3h"},
    };
    for (const auto& [text, expected] : initials)
        EXPECT_EQ(pinyin_initials(text), expected) << text;
    EXPECT_EQ(pinyin_initials("张三", false), "zhangsan");
    EXPECT_EQ(pinyin_initials("刘诗涵", false), "liushihan");
}

TEST(pinyin, long_texts_are_not_cut) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "张三";
    // 500 copies of 张三 give 1000 initials, so no length limit cuts the result.
    const std::string result = pinyin_initials(text);
    ASSERT_EQ(result.size(), 1000u);
    EXPECT_EQ(result.substr(996), "zszs");
}

namespace {

// A suggestion list as plain data, counting the rebuilds.
struct recorded_list final : suggestion_list {
    std::vector<std::string> items;
    bool shown = false;
    int clears = 0;
    void clear() override {
        items.clear();
        ++clears;
    }
    void add(const std::string& value) override { items.push_back(value); }
    int count() const override { return static_cast<int>(items.size()); }
    void set_shown(bool now) override { shown = now; }
};

class suggestions_test : public ::testing::Test {
  protected:
    // Opens the sample workbook beside the programs and its 姓名 query; the tests rely on it holding
    // names such as 张伟 and 王芳.
    void SetUp() override {
        const std::string workbook = std::string(TAVROSIN_PROGRAM_DIR) + "/例子.xls";
        open_database(connection, "xls", workbook, "");
        names = open_suggestion_query(connection, "姓名", "[Sheet1$]");
        ASSERT_FALSE(names.record_set_at_end()) << "the sample workbook lists no names";
    }
    // Every call passes the same last_text member, so what one call remembers is what the next
    // compares against.
    void type(const std::string& text, bool initials = false) {
        update_suggestions(text, list, names, initials, last_text);
    }
    database_connection connection;
    record_set names;
    recorded_list list;
    std::string last_text;
};

}  // namespace

TEST_F(suggestions_test, a_trailing_blank_does_not_rebuild_and_clearing_keeps_the_last_text) {
    type("张");
    EXPECT_EQ(list.items, (std::vector<std::string>{"张伟"}));
    EXPECT_TRUE(list.shown);
    EXPECT_EQ(list.clears, 1);
    EXPECT_EQ(last_text, "张");

    // With the trailing blank trimmed the text equals the last one, so the list is not cleared
    // again.
    type("张 ");
    EXPECT_EQ(list.clears, 1);  // the trimmed text is the same

    // Empty text hides and empties the list but keeps 张 as the last text.
    type("");
    EXPECT_TRUE(list.items.empty());
    EXPECT_FALSE(list.shown);
    EXPECT_EQ(last_text, "张");

    type("张");  // the same as the last text: no rebuild, the list stays hidden
    EXPECT_FALSE(list.shown);
    EXPECT_TRUE(list.items.empty());

    type("王");
    EXPECT_EQ(list.items, (std::vector<std::string>{"王芳"}));
    EXPECT_TRUE(list.shown);
}

TEST_F(suggestions_test, initials_list_the_values_themselves) {
    type("zw", true);
    EXPECT_EQ(list.items, (std::vector<std::string>{"张伟"}));
    type("z", true);
    // z matches the five names whose initials begin with z.
    EXPECT_EQ(list.items, (std::vector<std::string>{"张伟", "赵敏", "周婷", "朱琳", "郑浩"}));
    type("zw", false);  // without initials the typed text itself must begin the value
    EXPECT_TRUE(list.items.empty());
    EXPECT_FALSE(list.shown);
}

TEST_F(suggestions_test, no_match_or_a_closed_query_hides_the_list) {
    type("不存在");
    EXPECT_FALSE(list.shown);
    EXPECT_EQ(last_text, "不存在");

    // A closed query empties and hides the list, though last_text still takes the new text.
    names.close_record_set();
    type("张");
    EXPECT_FALSE(list.shown);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(last_text, "张");

    // A query opened for 未设置 still leaves the list hidden when text is typed.
    record_set rejected = open_suggestion_query(connection, "未设置", "[Sheet1$]");
    update_suggestions("王", list, rejected, false, last_text);
    EXPECT_FALSE(list.shown);
}
