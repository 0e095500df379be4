// The record list's rules: rows read by column name with the repeated-names rule, the title, the
// model behind the list view, and what showing a row puts into the window.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <memory>
#include <string>
#include <vector>

#include "capture/photo/record_list_model.h"
#include "capture/photo/record_list_rules.h"
#include "database/database_connection.h"
#include "database/table_store.h"
#include "support/fixtures.h"

namespace {

using texts = std::vector<std::string>;

// Wraps a C string as a text field value, to keep the rows below short.
field_value text(const char* value) { return field_value::of_text(value); }

// A record query on one hand-made table 学生 of three records.
class three_students {
  public:
    // The loader ignores the name it is asked for and always builds this table; its cells mix
    // numbers, texts, a date-time, null cells ({}) and empty texts, each of which read_record_list
    // must turn into text.
    three_students()
        : store_({"学生"}, [](const std::string&, cell_table& loaded) {
              table_data table;
              table.name = "学生";
              table.field_names = {"序号", "姓名", "班级", "出生日期", "备注"};
              // 39507 is the date-time the list shows as 2008-02-29, and 1.5 a fraction it shows
              // as 1.5, as the next test checks.
              table.rows = {
                  {field_value::of_number(3),
                   text("张三"),
                   text("高一(1)班"),
                   field_value::of_date_time(39507),
                   {}},
                  {field_value::of_number(1.5), text("李四"), text("初三/2"), {}, text("")},
                  {field_value::of_number(20), text("王五"), text(""), {}, text("转学")},
              };
              loaded = cell_table_of(table);
              return true;
          }) {}

    // A query the store cannot run gives a default-constructed record_set instead of one built
    // from an empty cursor.
    record_set query(const std::string& sql) {
        auto cursor = store_.run_query(sql);
        return cursor ? record_set(cursor) : record_set();
    }

  private:
    table_store store_;
};

// list_columns as the configuration builds them: display1..display10, then the stamp field.
std::vector<std::string> columns(texts display, const std::string& stamp_field = "") {
    // Short lists are padded with empty names and longer ones cut to ten, so the stamp field
    // always lands at index 10: columns({"序号", "姓名"}, "班级") gives 序号, 姓名, eight empty names, 班级.
    display.resize(10);
    display.push_back(stamp_field);
    return display;
}

texts column_of(const std::vector<record_list_row>& rows, std::size_t column) {
    texts values;
    // at() throws for a row shorter than the column, so a short row fails the test instead of
    // being read past its end.
    for (const record_list_row& row : rows) values.push_back(row.at(column));
    return values;
}

TEST(record_list, a_query_without_records_gives_no_rows_and_the_count_0) {
    three_students db;
    record_set list_recordset = db.query("select * from 学生 where 姓名 = '赵六'");
    const auto rows = read_record_list(list_recordset, columns({"序号", "姓名"}));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(record_list_title('V', 0), "9.41Trevant版-V版－－符合记录的条件有：0个。");
}

TEST(record_list, three_records_fill_three_rows_in_query_order_and_close_the_record_set) {
    three_students db;
    record_set list_recordset = db.query("select * from 学生 ");
    const auto rows = read_record_list(
        list_recordset,
        columns({"序号", "姓名", "班级", "出生日期", "备注", "没有的字段"}, "姓名"));
    // Every row holds all eleven columns, even those whose name is empty or names no field.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (texts{"3", "张三", "高一(1)班", "2008-02-29", "", "", "", "", "", "", "张三"}));
    EXPECT_EQ(column_of(rows, 0), (texts{"3", "1.5", "20"}));  // numbers as text
    EXPECT_EQ(column_of(rows, 4), (texts{"", "", "转学"}));    // null and empty text alike
    EXPECT_EQ(column_of(rows, 5), (texts{"", "", ""}));        // no such field
    EXPECT_EQ(column_of(rows, 10), (texts{"张三", "李四", "王五"}));
    // Reading the rows leaves the record set at its end.
    EXPECT_TRUE(list_recordset.record_set_at_end());
    EXPECT_EQ(record_list_title('A', 3), "9.41Trevant版-A版－－符合记录的条件有：3个。");
}

TEST(record_list, a_repeated_name_shows_the_texts_of_its_first_column) {
    three_students db;
    record_set list_recordset = db.query("select * from 学生");
    // display1 and display4 name the same field; "姓名" and "姓名 " are different names.
    const auto rows = read_record_list(list_recordset,
                                       columns({"姓名", "", "班级", "姓名", "姓名 ", ""}, "班级"));
    ASSERT_EQ(rows.size(), 3u);
    // Column 3 repeats display1's name, so it takes column 0's texts; the stamp field repeats
    // display3's, so column 10 takes column 2's.
    EXPECT_EQ(column_of(rows, 3), column_of(rows, 0));
    EXPECT_EQ(column_of(rows, 10), column_of(rows, 2));
    EXPECT_EQ(column_of(rows, 4), (texts{"", "", ""}));  // "姓名 " names no field
    for (std::size_t empty_named : {1, 5, 6, 7, 8, 9})
        EXPECT_EQ(column_of(rows, empty_named), (texts{"", "", ""}));
}

TEST(record_list, the_default_configuration_on_the_sample_workbook) {
    REQUIRE_FIXTURE("例子.xls");
    database_connection connection;
    open_database(connection, "xls", fixture_path("例子.xls").string(), "");
    record_set list_recordset = connection.query_records("select * from [Sheet1$] ");
    // display1 序号, display3 班级, display4 姓名; display2, display5..10 and the stamp field
    // empty.
    const auto rows = read_record_list(list_recordset, columns({"序号", "", "班级", "姓名"}));
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_FALSE(rows[0][2].empty());
    EXPECT_FALSE(rows[0][3].empty());
    // Every empty-named column reads like column 1, and column 1 is all empty, so columns 4 to 10
    // hold 30 empty texts each.
    for (std::size_t column = 4; column <= 10; ++column)
        EXPECT_EQ(column_of(rows, column), column_of(rows, 1)) << column;
    EXPECT_EQ(column_of(rows, 1), texts(30, ""));
    EXPECT_EQ(record_list_title('V', 30), "9.41Trevant版-V版－－符合记录的条件有：30个。");
}

TEST(record_list_model, serves_the_rows_and_the_column_titles_to_a_view) {
    three_students db;
    record_list_model model;
    // In fatal mode the tester checks the model's consistency after each change and stops at the
    // first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto list_columns = columns({"序号", "姓名"}, "班级");
    model.set_columns(list_columns);
    // The column count comes from the eleven names alone, before any row is set.
    EXPECT_EQ(model.columnCount(), 11);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString());

    record_set list_recordset = db.query("select * from 学生");
    model.set_rows(read_record_list(list_recordset, list_columns));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("李四"));
    // Row 2 is 王五, whose 班级 is an empty text.
    EXPECT_EQ(model.data(model.index(2, 10)).toString(), QString());
    EXPECT_EQ(model.cell(0, 10), "高一(1)班");
    // cell answers an empty text for a row beyond the last instead of failing.
    EXPECT_EQ(model.cell(3, 0), "");  // beyond the last row
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());

    model.set_rows({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(shown_record, a_row_fills_the_boxes_the_labels_and_names_its_photo) {
    record_list_row row = {"5", "陈静", "高一(1)班", "女", "", "", "", "", "", "备注", "陈静"};
    shown_record shown = record_to_show(row, "/p/photo");
    EXPECT_EQ(shown.field_box_texts,
              (texts{"5", "陈静", "高一(1)班", "女", "", "", "", "", "", "备注"}));
    EXPECT_EQ(shown.stamp_text, "陈静");
    // The description is display10, CR LF, then display2, two blanks and display1.
    EXPECT_EQ(shown.description, "备注\r\n陈静  5");
    // The photo lies in the sub-folder named by display3 and is named display1, an underscore,
    // display2.
    EXPECT_EQ(shown.photo_path, "/p/photo/高一(1)班/5_陈静.jpg");

    // display1 only: the file lies in the photo folder; an empty display10 leaves the first line
    // of the description empty.
    row = {"7", "", "", "", "", "", "", "", "", "", ""};
    shown = record_to_show(row, "/p/photo");
    EXPECT_EQ(shown.description, "\r\n  7");
    // With display2 and display3 empty, the name drops the underscore and the path drops the
    // sub-folder.
    EXPECT_EQ(shown.photo_path, "/p/photo/7.jpg");
    EXPECT_EQ(shown.stamp_text, "");
}

}  // namespace
