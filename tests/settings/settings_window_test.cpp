// The settings window on real files: what it shows, the presets, the table buttons and field
// choosers, the font button, and what "确定", "取消" and the close box do to tavrosin.ini.

#include "settings/settings_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "database/database_connection.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"
#include "support/closing.h"
#include "support/fixtures.h"
#include "support/hostile_workbook.h"
#include "support/non_files.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"
#include "support/typing.h"
#include "widgets/windows.h"

namespace {

// Drives a settings_window against a temporary program folder to check what it reads from
// tavrosin.ini, what it shows and what it writes back. Each test writes a GBK file (or none),
// opens the window on a shared settings_state, presses real widgets through QTest, and then checks
// the widgets, the state, the scripted prompt log and the bytes on disk. SetUp points the program
// folder at the temporary folder and TearDown closes every window before clearing it, so each test
// starts with no file. Prompt answers come from queues in prompts.script, which must be filled
// before the action that asks. field_caption is the fixed start of the hidden field label, and the
// field list follows it.
const std::string field_caption = "当前选中的表单有如下字段：";

// Reads the shipped default configuration as raw bytes, already in the file's encoding, so tests
// can compare with it byte for byte or write it unchanged.
std::string default_content() {
    return read_file_bytes(std::filesystem::path(TAVROSIN_RESOURCES) / "default_configuration.ini");
}

// Turns the tests' UTF-8 literals into the GBK bytes the window reads and writes.
std::string gbk(const std::string& utf8) { return *utf8_to_gbk(utf8); }

// Collects every item text in order, giving an empty list for an empty box, so a chooser's offered
// fields compare as one value.
QStringList items_of(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Converts state field names to a QStringList so they compare directly with items_of results and
// print readably when a check fails.
QStringList texts_of(const std::vector<std::string>& names) {
    QStringList texts;
    for (const std::string& name : names) texts << QString::fromStdString(name);
    return texts;
}

// Holds the temporary folder, the scripted prompts and the settings_state that all windows in a
// test share, plus the helpers that act the way the operator does.
class settings_window_test : public ::testing::Test {
  protected:
    // The window finds tavrosin.ini through the program folder, so it reads and writes inside the
    // temporary folder.
    void SetUp() override { set_program_folder(folder.path()); }
    // Windows are closed while the program folder still points at the temporary folder, and only
    // then is the folder cleared.
    void TearDown() override {
        close_all_windows();
        set_program_folder({});
    }

    // Writes the literal as GBK, which is how the window expects to find it; the tests use \r\n
    // line ends.
    void configure(const std::string& utf8) { write_file_bytes(ini_path(), gbk(utf8)); }
    std::filesystem::path ini_path() const { return folder / "tavrosin.ini"; }
    // The default content names the workbook by a relative name, so the workbook has to sit in the
    // program folder for that name to resolve there.
    void copy_sample_workbook() {
        std::filesystem::copy_file(std::filesystem::path(TAVROSIN_PROGRAM_DIR) / "例子.xls",
                                   folder / "例子.xls");
    }
    // The default content with the sample workbook beside it.
    void configure_default() {
        copy_sample_workbook();
        write_file_bytes(ini_path(), default_content());
    }
    // Each call makes a new window on the same state. The test waits until it is active so that
    // later clicks and keys reach it; the ASSERT only ends this helper.
    void open() {
        window = new settings_window(state);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A radio button takes clicks on its circle and caption only, so press near its left end.
    void click(QAbstractButton* button) {
        // For example, a button 24 high is pressed at (6, 12), which is on its circle, while other
        // buttons are pressed at their centre.
        const QPoint at = qobject_cast<QRadioButton*>(button) ? QPoint(6, button->height() / 2)
                                                              : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        // Deletes anything the click queued with deleteLater, so a window that 确定 has closed is
        // already gone when the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click_tab(int index) {
        QTabBar* bar = window->选择夹1->tabBar();
        // Clicks the tab bar rather than setting the index, so the window's tab-change handling
        // runs just as it does for the operator.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Picks a row from the drop-down list, as the operator does.
    void choose_row(QComboBox* box, int row) {
        // Opening the popup and clicking a row sends the activation signals, so even the current
        // row acts again (as the presets test relies on).
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        // A closed popup shows the click landed on a row and was taken.
        ASSERT_FALSE(list->isVisible());
    }
    // Types a database file name and finishes it with Enter.
    void type_file_name(const QString& name) {
        QLineEdit* box = window->文件名编辑框_数据库位置->name_box;
        // Select-all plus Delete clears the box first; the Return afterwards finishes the name,
        // which is when the window lists the database.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        type_text(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Only visible radio buttons count, in findChildren order, so hidden leftovers would not
    // appear here; the tests count all children separately for that.
    QStringList button_captions() const {
        QStringList captions;
        for (QRadioButton* button : window->分组框1->findChildren<QRadioButton*>())
            if (button->isVisible()) captions << button->text();
        return captions;
    }
    // One current text per field chooser, in the order field_choosers returns them; the tests
    // expect fourteen.
    QStringList chooser_texts() const {
        QStringList texts;
        for (QComboBox* box : window->field_choosers()) texts << box->currentText();
        return texts;
    }
    // Decodes the written GBK file to UTF-8 so it can be compared with the literals.
    std::string ini_text() const { return gbk_to_utf8(read_file_bytes(ini_path())); }

    temporary_folder folder;
    // Installed for the whole test, so every prompt the window raises is answered from the script
    // and logged.
    scoped_scripted_prompts prompts;
    // Shared with each window the test opens; tests read it to see what the window loaded or
    // changed.
    settings_state state;
    // Does not own the window; it becomes null once the window is deleted, which is how closing is
    // detected.
    QPointer<settings_window> window;
};

TEST_F(settings_window_test, without_a_file_the_window_shows_the_programs_own_defaults) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("tavrosin.ini设置程序"));
    // The window's position, size and tab page layout are fixed values, checked against numbers
    // rather than read from a file.
    EXPECT_EQ(window->geometry(), QRect(50, 50, 669, 554));
    EXPECT_EQ(window->选择夹1->geometry().topLeft(), QPoint(8, 0));
    EXPECT_GE(window->选择夹1->currentWidget()->height(), 487);  // the form's page height
    EXPECT_EQ(window->选择夹1->currentIndex(), 0);
    EXPECT_EQ(window->选择夹1->tabText(0), QStringLiteral("基本设置"));
    EXPECT_EQ(window->选择夹1->tabText(1), QStringLiteral("搜索与显示设置"));
    EXPECT_EQ(window->文件名编辑框_数据库位置->file_name(), QString());
    EXPECT_EQ(window->编辑框_视频预览区宽度->text(), QStringLiteral("320"));
    EXPECT_EQ(window->编辑框_视频预览区高度->text(), QStringLiteral("240"));
    EXPECT_EQ(window->编辑框_生成照片的宽度->text(), QStringLiteral("150"));
    EXPECT_EQ(window->编辑框_生成照片的高度->text(), QStringLiteral("200"));
    EXPECT_EQ(window->编辑框_照片标记_距底端->text(), QStringLiteral("20"));
    EXPECT_EQ(window->编辑框_照片标记_距左边->text(), QStringLiteral("20"));
    EXPECT_EQ(window->组合框_照片尺寸->currentText(), QStringLiteral("自定义大小"));
    EXPECT_EQ(items_of(window->组合框_照片尺寸),
              (QStringList{"自定义大小", "小1吋（2.2X3.2cm）", "1吋（2.5X3.5cm）",
                           "身份证（2.2X3.3cm）", "2吋（3.5X5.3cm）", "小2吋（3.3X4.8）"}));
    // With no file, the font settings are the program's own defaults, held only in the state.
    EXPECT_EQ(state.stamp_font_size, 11);
    EXPECT_EQ(state.stamp_font_name, "宋体");
    EXPECT_EQ(state.stamp_text_color, "0");
    EXPECT_EQ(state.stamp_back_color, "-16777216");
    EXPECT_EQ(state.search_field_1, "");  // not the capture program's "未设置"
    EXPECT_EQ(state.database_path, "");
    EXPECT_TRUE(state.table_names.empty());
    for (QComboBox* box : window->field_choosers()) {
        EXPECT_EQ(box->count(), 0) << box->objectName().toStdString();
        EXPECT_EQ(box->currentText(), QString()) << box->objectName().toStdString();
    }
    // With no database named, nothing is asked.
    EXPECT_TRUE(prompts.script.log.empty());
    // The pictures fit their boxes.
    for (QLabel* box : {window->图片框1, window->图片框2, window->图片框3}) {
        ASSERT_FALSE(box->pixmap().isNull()) << box->objectName().toStdString();
        EXPECT_EQ(box->pixmap().size(), box->size()) << box->objectName().toStdString();
    }
    // Opening and looking does not create the file.
    EXPECT_FALSE(std::filesystem::exists(ini_path()));
}

TEST_F(settings_window_test, the_default_content_fills_the_window_and_lists_the_workbook) {
    configure_default();
    open();
    EXPECT_EQ(window->文件名编辑框_数据库位置->file_name(), QStringLiteral("例子.xls"));
    // The relative dbname is resolved against the program folder, and the kind is taken from the
    // extension.
    EXPECT_EQ(state.database_path, (folder / "例子.xls").string());
    EXPECT_EQ(state.database_kind, "xls");
    // Worksheets are listed under their names with a trailing $.
    EXPECT_EQ(state.table_names, (std::vector<std::string>{"Sheet1$", "Sheet2$"}));
    EXPECT_EQ(window->编辑框_视频预览区宽度->text(), QStringLiteral("320"));
    EXPECT_EQ(window->编辑框_视频预览区高度->text(), QStringLiteral("240"));
    EXPECT_EQ(window->编辑框_生成照片的宽度->text(), QStringLiteral("300"));
    EXPECT_EQ(window->编辑框_生成照片的高度->text(), QStringLiteral("400"));
    EXPECT_EQ(window->编辑框_照片标记_距底端->text(), QStringLiteral("30"));
    EXPECT_EQ(window->编辑框_照片标记_距左边->text(), QStringLiteral("20"));
    EXPECT_EQ(state.stamp_font_size, 13);
    EXPECT_EQ(state.display_field_3, "班级");
    EXPECT_EQ(state.search_field_2, "");
    EXPECT_TRUE(prompts.script.log.empty());  // a workbook asks nothing
}

TEST_F(settings_window_test, an_edited_file_is_shown_as_it_stands_and_an_access_file_asks) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    // Shows how odd values are read: an empty photo_width stays empty, the font size 13.9 becomes
    // 13, and "abc" for the bottom margin is shown as is.
    configure(
        "[photo]\r\nvideo_width=800\r\nphoto_width=\r\nphoto_height=390\r\n"
        "照片字体大小=13.9\r\n照片字体名称=黑体\r\n照片字体颜色=255\r\n"
        "照片标记距底端距离=abc\r\n[database]\r\ndbname=" +
        fixture_path("roster-cn.mdb").string() + "\r\n");
    // The password is asked while the window is being built, so the answer must be queued before
    // open.
    prompts.script.input_answers.push_back("secret");
    open();
    EXPECT_EQ(window->编辑框_视频预览区宽度->text(), QStringLiteral("800"));  // not clamped
    EXPECT_EQ(window->编辑框_视频预览区高度->text(), QStringLiteral("240"));
    EXPECT_EQ(window->编辑框_生成照片的宽度->text(), QString());
    EXPECT_EQ(window->编辑框_照片标记_距底端->text(), QStringLiteral("abc"));
    EXPECT_EQ(state.stamp_font_size, 13);
    EXPECT_EQ(state.stamp_font_name, "黑体");
    EXPECT_EQ(state.stamp_text_color, "255");
    // Preset slot 0 holds the size read at start, here an empty width and 390 for the height; the
    // presets test shows row 0 restoring it.
    EXPECT_EQ(state.preset_widths[0], "");
    EXPECT_EQ(state.preset_heights[0], "390");

    // Exactly one prompt: a masked input asking for the database password.
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_TRUE(prompts.script.log[0].is_input);
    EXPECT_TRUE(prompts.script.log[0].masked);
    EXPECT_EQ(prompts.script.log[0].title, "有密码吗？");
    EXPECT_EQ(prompts.script.log[0].text, "如果数据库包含密码，请输入，无则直接退出！");
    EXPECT_EQ(state.database_password, "secret");
    EXPECT_EQ(state.database_kind, "mdb");
    // The settings program lists every table, apw and cpw too, without brackets.
    EXPECT_EQ(state.table_names, (std::vector<std::string>{"学生", "教师", "apw", "cpw"}));
}

TEST_F(settings_window_test, presets_fill_the_photo_size_boxes) {
    configure("[photo]\r\nphoto_width=333\r\nphoto_height=444\r\n");
    open();
    // Each case is a preset row with the width and height it must put in the photo size boxes.
    const struct {
        int row;
        const char *width, *height;
    } cases[] = {{3, "260", "390"}, {1, "260", "378"}, {2, "295", "413"},
                 {4, "413", "626"}, {5, "390", "567"}, {0, "333", "444"}};
    for (const auto& c : cases) {
        // Whatever was typed, the row's size replaces it; row 0 gives the size read at start.
        type_text(window->编辑框_生成照片的宽度, QStringLiteral("9"));
        choose_row(window->组合框_照片尺寸, c.row);
        EXPECT_EQ(window->编辑框_生成照片的宽度->text(), QString::fromUtf8(c.width)) << c.row;
        EXPECT_EQ(window->编辑框_生成照片的高度->text(), QString::fromUtf8(c.height)) << c.row;
    }
    // Choosing the row that is already current acts again.
    type_text(window->编辑框_生成照片的高度, QStringLiteral("7"));
    choose_row(window->组合框_照片尺寸, 0);
    EXPECT_EQ(window->编辑框_生成照片的高度->text(), QStringLiteral("444"));
    // Presets change only the photo size, never the video preview size.
    EXPECT_EQ(window->编辑框_视频预览区宽度->text(), QStringLiteral("320"));
    EXPECT_EQ(window->编辑框_视频预览区高度->text(), QStringLiteral("240"));
}

TEST_F(settings_window_test, tab_1_offers_the_tables_and_the_fields_with_the_saved_choices) {
    configure_default();
    open();
    // 下一步 moves to tab 1 and fills it from the current database.
    click(window->按钮_下一步);
    EXPECT_EQ(window->选择夹1->currentIndex(), 1);
    EXPECT_EQ(button_captions(), (QStringList{"Sheet1$", "Sheet2$"}));
    EXPECT_TRUE(window->单选框1->isChecked());
    // Buttons are 120 wide and start at x 8, so the second one starts at 8 + 120 = 128.
    EXPECT_EQ(window->table_radio_buttons()[1]->geometry(), QRect(128, 16, 120, 24));
    // Each field appears as two spaces, its 1-based number, a dot and its name.
    EXPECT_EQ(window->标签_隐藏_字段内容->text().toStdString(),
              field_caption + "  1.序号  2.班级  3.姓名  4.性别  5.出生日期");
    for (QComboBox* box : window->field_choosers())
        EXPECT_EQ(items_of(box), (QStringList{"序号", "班级", "姓名", "性别", "出生日期"}))
            << box->objectName().toStdString();
    // searchname1, display1, display3 and display4 of the default content; the rest empty.
    EXPECT_EQ(chooser_texts(), (QStringList{"姓名", "", "", "序号", "", "班级", "姓名", "", "", "",
                                            "", "", "", ""}));
    // Index 2 is 姓名, the saved searchname1, found among the five fields.
    EXPECT_EQ(window->组合框1->currentIndex(), 2);

    // The empty second sheet: no fields; the saved choices still show.
    click(window->table_radio_buttons()[1]);
    // With no fields the label keeps only its caption and choosers offer nothing, but their texts
    // still hold the saved values.
    EXPECT_EQ(window->标签_隐藏_字段内容->text().toStdString(), field_caption);
    EXPECT_EQ(window->组合框1->count(), 0);
    EXPECT_EQ(chooser_texts(), (QStringList{"姓名", "", "", "序号", "", "班级", "姓名", "", "", "",
                                            "", "", "", ""}));
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST_F(settings_window_test, seven_tables_stand_five_a_row) {
    configure_default();
    open();
    // The tables are replaced in the state after the window opened, so tab 1 builds its buttons
    // from the state as it stands when the tab is shown.
    state.table_names = {"一", "二", "三", "四", "五", "六", "七"};
    click(window->按钮_下一步);
    const auto buttons = window->table_radio_buttons();
    ASSERT_EQ(buttons.size(), 7u);
    // Five to a row: n goes to x = 8 + 120·((n−1) mod 5) and y = 16 + 25·((n−1) div 5), so n = 6
    // lands at (8, 41) and n = 7 at (128, 41).
    const QPoint places[] = {{8, 16},   {128, 16}, {248, 16}, {368, 16},
                             {488, 16}, {8, 41},   {128, 41}};
    for (int n = 1; n <= 7; ++n) {
        QRadioButton* button = buttons[n - 1];
        EXPECT_EQ(button->geometry(), QRect(places[n - 1], QSize(120, 24))) << n;
        EXPECT_EQ(button->parent(), window->分组框1) << n;
        EXPECT_EQ(button->text().toStdString(), state.table_names[n - 1]);
        // The tag property holds the 1-based position as text.
        EXPECT_EQ(button->property("tag").toString(), QString::number(n));
        EXPECT_TRUE(button->isVisible()) << n;
    }
    EXPECT_TRUE(buttons[0]->isChecked());
    // A copy runs the same handler: sheet 2 of the sample workbook is empty.
    click(buttons[1]);
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(state.field_names.empty());
}

TEST_F(settings_window_test, showing_tab_1_again_leaves_no_stale_buttons) {
    REQUIRE_FIXTURE("nwind.mdb");
    copy_sample_workbook();
    configure("[database]\r\ndbname=" + fixture_path("nwind.mdb").string() +
              "\r\n[search]\r\nsearchname1=姓名\r\n");
    // An empty answer is queued for the password prompt that listing nwind.mdb raises.
    prompts.script.input_answers.push_back("");
    open();
    click(window->按钮_下一步);
    EXPECT_EQ(button_captions().size(), 9);
    // Checks a later button so the test can see that coming back resets the choice to the first.
    click(window->table_radio_buttons()[4]);
    EXPECT_TRUE(window->table_radio_buttons()[4]->isChecked());

    // Back and forth: as many buttons as tables, the first checked again.
    click_tab(0);
    click_tab(1);
    // Leaving tab 1 and coming back rebuilds the buttons: 9 in all rather than 18.
    EXPECT_EQ(window->分组框1->findChildren<QRadioButton*>().size(), 9);
    EXPECT_TRUE(window->单选框1->isChecked());
    // Order Details, the first table: its name enters the query quoted, blank and all.
    EXPECT_EQ(window->标签_隐藏_字段内容->text().toStdString(),
              field_caption + "  1.OrderID  2.ProductID  3.UnitPrice  4.Quantity  5.Discount");
    EXPECT_EQ(window->组合框1->currentText(), QStringLiteral("姓名"));

    // Another database with fewer tables: only its buttons remain.
    click_tab(0);
    // Typing the workbook's relative name on tab 0 relists, replacing the nine tables with two.
    type_file_name(QStringLiteral("例子.xls"));
    click_tab(1);
    EXPECT_EQ(window->分组框1->findChildren<QRadioButton*>().size(), 2);
    EXPECT_EQ(button_captions(), (QStringList{"Sheet1$", "Sheet2$"}));
    EXPECT_TRUE(window->单选框1->isChecked());

    // What the operator chose in the meantime gives way to the saved values.
    type_text(window->组合框1, QStringLiteral("班"));
    click_tab(0);
    click_tab(1);
    EXPECT_EQ(window->组合框1->currentText(), QStringLiteral("姓名"));
}

TEST_F(settings_window_test, fields_of_the_tables_of_an_access_database) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    configure("[database]\r\ndbname=" + fixture_path("roster-cn.mdb").string() +
              "\r\n[display]\r\ndisplay2=工号\r\n");
    // nullopt stands for the box being dismissed, which leaves no password.
    prompts.script.input_answers.push_back(std::nullopt);  // the box dismissed: no password
    open();
    click(window->按钮_下一步);
    ASSERT_EQ(button_captions(), (QStringList{"学生", "教师", "apw", "cpw"}));
    // Each case is a 1-based table button and the fields it must give; the first table comes again
    // at the end to show its fields are read afresh.
    const struct {
        int button;
        QStringList fields;
    } cases[] = {{1, {"序号", "班级", "姓名", "性别", "出生日期", "备注"}},
                 {2, {"工号", "姓名"}},
                 {3, {"序号", "姓名"}},
                 {1, {"序号", "班级", "姓名", "性别", "出生日期", "备注"}}};
    for (const auto& c : cases) {
        click(window->table_radio_buttons()[c.button - 1]);
        EXPECT_EQ(texts_of(state.field_names), c.fields) << c.button;
        EXPECT_EQ(items_of(window->组合框14), c.fields) << c.button;
    }
    click(window->table_radio_buttons()[1]);
    // display2 was saved as 工号, which is the first field of 教师, so it shows with index 0.
    EXPECT_EQ(window->组合框5->currentText(), QStringLiteral("工号"));
    EXPECT_EQ(window->组合框5->currentIndex(), 0);
    EXPECT_EQ(window->标签_隐藏_字段内容->text().toStdString(), field_caption + "  1.工号  2.姓名");
    // Switching tables several times asks nothing more; the only prompt came while listing at
    // open.
    EXPECT_EQ(prompts.script.log.size(), 1u);  // the password was asked once
}

TEST_F(settings_window_test, fields_of_worksheets_end_at_a_blank_header_and_reach_column_aa) {
    REQUIRE_FIXTURE("fields-edge.xls");
    configure("[database]\r\ndbname=" + fixture_path("fields-edge.xls").string() + "\r\n");
    open();
    click(window->按钮_下一步);
    ASSERT_EQ(button_captions(), (QStringList{"空白表头$", "二十七列$", "空格表头$"}));
    // The first sheet gives only two fields, because the list ends at its blank header.
    EXPECT_EQ(texts_of(state.field_names), (QStringList{"姓名", "班级"}));
    EXPECT_EQ(window->标签_隐藏_字段内容->text().toStdString(), field_caption + "  1.姓名  2.班级");

    click(window->table_radio_buttons()[1]);
    // Column AA is the 27th column (A to Z make 26), so the 27th field comes from it.
    ASSERT_EQ(state.field_names.size(), 27u);
    EXPECT_EQ(state.field_names[1], " 学号 ");  // spaces kept
    EXPECT_EQ(state.field_names[26], "第27列AA");
    EXPECT_EQ(window->组合框7->count(), 27);
    EXPECT_EQ(window->组合框7->itemText(26), QStringLiteral("第27列AA"));
    EXPECT_TRUE(window->标签_隐藏_字段内容->text().endsWith(QStringLiteral("  27.第27列AA")));

    click(window->table_radio_buttons()[2]);
    // The third sheet gives a single field.
    EXPECT_EQ(texts_of(state.field_names), QStringList{"姓名"});
}

TEST_F(settings_window_test, a_missing_database_file_is_warned_about_on_either_tab) {
    configure("[database]\r\ndbname=不在了.xls\r\n[search]\r\nsearchname1=姓名\r\n");
    open();
    // The listing could not open the workbook at start.
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "提醒：");
    prompts.script.log.clear();

    click(window->按钮_下一步);
    // The tab still changes even though the warning comes.
    EXPECT_EQ(window->选择夹1->currentIndex(), 1);
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "警告！");
    EXPECT_EQ(prompts.script.log[0].text, "文件不存在，请仔细检查！");
    // No buttons were built, so the first keeps its placeholder caption and the choosers stay
    // empty.
    EXPECT_EQ(window->单选框1->text(), QStringLiteral("单选框"));
    EXPECT_EQ(window->组合框1->currentText(), QString());  // nothing filled

    click_tab(0);
    // Returning to tab 0 gives the same warning once more.
    EXPECT_EQ(prompts.script.log.size(), 2u);
    EXPECT_EQ(prompts.script.log[1].text, "文件不存在，请仔细检查！");
}

TEST_F(settings_window_test, an_unopenable_workbook_is_asked_about_then_tried_once_more) {
    write_file_bytes(folder / "坏.xls", "not a workbook");
    configure("[database]\r\ndbname=坏.xls\r\n");
    const int reads = read_database_statistics().file_reads;
    // Built but never shown: the constructor alone lists the database and raises the prompt.
    settings_window unshown(state);
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "提醒：");
    EXPECT_EQ(prompts.script.log[0].text,
              "如果数据库有密码，那么在程序运行期间，请一直打开它，先打开数据库，再按‘确定’！");
    EXPECT_EQ(prompts.script.log[0].buttons, prompt_buttons::ok);
    // Two reads of the file: one before the prompt and one after the operator presses 确定.
    EXPECT_EQ(read_database_statistics().file_reads, reads + 2);
    EXPECT_TRUE(state.table_names.empty());
}

TEST_F(settings_window_test, an_empty_file_box_changes_tabs_and_fills_nothing) {
    // A saved searchname1 with no dbname set.
    configure("[search]\r\nsearchname1=姓名\r\n");
    open();
    click(window->按钮_下一步);
    EXPECT_EQ(window->选择夹1->currentIndex(), 1);
    EXPECT_TRUE(prompts.script.log.empty());
    // Unlike an empty sheet, no database at all leaves the choosers blank, without even the saved
    // value.
    EXPECT_EQ(window->组合框1->currentText(), QString());
    EXPECT_EQ(window->组合框1->count(), 0);
}

TEST_F(settings_window_test, the_file_box_reports_a_browsed_or_finished_name_once) {
    REQUIRE_FIXTURE("fields-edge.xls");
    REQUIRE_FIXTURE("pwd-set.mdb");
    open();
    bool answered = false;
    // The zero timer fires inside the file dialog's own event loop, after the click has opened it;
    // answered proves that it ran, and the ASSERT only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answered = true;
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("xls"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{"All files (*)"});
        dialog->setDirectory(QString::fromStdString(fixture_path("").string()));
        // The name is given without its extension; the dialog's xls default suffix completes it.
        dialog->selectFile(QStringLiteral("fields-edge"));  // the default extension completes it
        static_cast<QDialog*>(dialog)->accept();            // as the dialog's open button does
    });
    click(window->文件名编辑框_数据库位置->browse_button);
    EXPECT_TRUE(answered);
    EXPECT_EQ(window->文件名编辑框_数据库位置->file_name().toStdString(),
              fixture_path("fields-edge.xls").string());
    // A browsed name is listed at once: the workbook has three sheets.
    EXPECT_EQ(state.table_names.size(), 3u);

    // A typed name is listed once it is finished, not at every key, and only once.
    prompts.script.input_answers.push_back("testpassword");
    type_file_name(QString::fromStdString(fixture_path("pwd-set.mdb").string()));
    EXPECT_EQ(state.table_names, std::vector<std::string>{"人员"});
    EXPECT_EQ(state.database_password, "testpassword");
    click(window->按钮_下一步);
    // 下一步 afterwards asks nothing new, so the name was listed only once.
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "有密码吗？");
}

TEST_F(settings_window_test, the_font_button_keeps_its_choice_in_memory_until_确定) {
    configure_default();
    const std::string before = read_file_bytes(ini_path());
    open();
    click(window->按钮_下一步);
    // Each case gives the font answer, the transparency answer and the colour answer, then the
    // expected size, text colour, font name and background colour in the state.
    struct font_case {
        std::optional<font_choice> font;
        prompt_answer transparent;
        std::optional<int32_t> colour;
        const char *size, *text_colour, *name, *back;
    } cases[] = {
        // Font dialog cancelled, then Yes: the font as read, no background.
        {std::nullopt, prompt_answer::yes, std::nullopt, "13", "0", "宋体", "-16777216"},
        // A font, then No and red.
        {font_choice{"黑体", 20, 65280}, prompt_answer::no, 255, "20", "65280", "黑体", "255"},
        // Yes, then No with the colour dialog cancelled: still no background.
        {std::nullopt, prompt_answer::yes, std::nullopt, "20", "65280", "黑体", "-16777216"},
        {std::nullopt, prompt_answer::no, std::nullopt, "20", "65280", "黑体", "-16777216"},
    };
    for (const font_case& c : cases) {
        prompts.script.font_answers.push_back(c.font);
        prompts.script.message_answers.push_back(c.transparent);
        prompts.script.colour_answers.push_back(c.colour);
        // The font dialog must open preset with the state's current font, so the expected preset
        // is taken just before the click.
        const font_choice preset{state.stamp_font_name, state.stamp_font_size,
                                 std::stoi(state.stamp_text_color)};
        const int32_t back = std::stoi(state.stamp_back_color);
        const size_t colours_before = prompts.script.colour_presets.size();
        click(window->按钮_字体设置);
        ASSERT_FALSE(prompts.script.font_presets.empty());
        EXPECT_EQ(prompts.script.font_presets.back().name, preset.name);
        EXPECT_EQ(prompts.script.font_presets.back().size, preset.size);
        EXPECT_EQ(prompts.script.font_presets.back().colour, preset.colour);
        const auto& asked = prompts.script.log.back();
        EXPECT_EQ(asked.title, "");
        EXPECT_EQ(asked.text, "文本背景颜色是否用透明色？");
        EXPECT_EQ(asked.buttons, prompt_buttons::yes_no);
        // Only a No opens the colour dialog, which is preset with the current background colour.
        // After a Yes the queued colour answer is never used, so it is dropped to keep later cases
        // in step.
        if (c.transparent == prompt_answer::no) {
            ASSERT_EQ(prompts.script.colour_presets.size(), colours_before + 1);
            EXPECT_EQ(prompts.script.colour_presets.back(), back);
        } else {
            EXPECT_EQ(prompts.script.colour_presets.size(), colours_before);
            prompts.script.colour_answers.clear();
        }
        // Traced: a cancelled font keeps 13/0/宋体; a Yes sets the background to -16777216; a
        // cancelled colour keeps the background it had before.
        EXPECT_EQ(std::to_string(state.stamp_font_size), c.size);
        EXPECT_EQ(state.stamp_text_color, c.text_colour);
        EXPECT_EQ(state.stamp_font_name, c.name);
        EXPECT_EQ(state.stamp_back_color, c.back);
    }
    // Font choices stay in the state; the file is untouched until 确定.
    EXPECT_EQ(read_file_bytes(ini_path()), before);  // nothing written yet

    click(window->按钮_确定);
    EXPECT_FALSE(window);
    const std::string text = ini_text();
    // Written in the order size, text colour, name, background.
    EXPECT_NE(text.find("照片字体大小=20\r\n照片字体颜色=65280\r\n照片字体名称=黑体\r\n"
                        "照片文本背景颜色=-16777216\r\n"),
              std::string::npos)
        << text;
}

TEST_F(settings_window_test, 确定_makes_a_new_file_in_write_order) {
    copy_sample_workbook();
    open();
    // An absolute path inside the program folder is written back as the bare name.
    type_file_name(QString::fromStdString((folder / "例子.xls").string()));
    // A space at the end, then Home and a space at the start: the width becomes " 150 " and is
    // written with both spaces.
    type_text(window->编辑框_生成照片的宽度, QStringLiteral(" "));
    window->编辑框_生成照片的宽度->home(false);
    type_text(window->编辑框_生成照片的宽度, QStringLiteral(" "));
    click(window->按钮_下一步);
    choose_row(window->组合框1, 2);  // 姓名
    choose_row(window->组合框4, 0);  // 序号
    // A typed name that is not among the fields is still saved.
    type_text(window->组合框5, QStringLiteral("备注"));
    // 组合框14 is the chooser written as 标记字段.
    choose_row(window->组合框14, 0);  // 序号
    click(window->按钮_确定);
    EXPECT_FALSE(window);
    // A new file gets four sections in the order database, photo, search, display, with every key
    // written even when it is empty.
    EXPECT_EQ(ini_text(),
              "[database]\r\ndbname=例子.xls\r\n"
              "[photo]\r\nphoto_width= 150 \r\nphoto_height=200\r\nvideo_width=320\r\n"
              "video_height=240\r\n标记字段=序号\r\n照片标记距底端距离=20\r\n"
              "照片标记距左边距离=20\r\n照片字体大小=11\r\n照片字体颜色=0\r\n照片字体名称=宋体\r\n"
              "照片文本背景颜色=-16777216\r\n"
              "[search]\r\nsearchname1=姓名\r\nsearchname2=\r\nsearchname3=\r\n"
              "[display]\r\ndisplay1=序号\r\ndisplay2=备注\r\ndisplay3=\r\ndisplay4=\r\n"
              "display5=\r\ndisplay6=\r\ndisplay7=\r\ndisplay8=\r\ndisplay9=\r\ndisplay10=\r\n");
}

TEST_F(settings_window_test, 确定_without_filled_choosers_writes_them_empty) {
    configure("[search]\r\nsearchname1=姓名\r\n[display]\r\ndisplay1=序号\r\n");
    open();
    click(window->按钮_下一步);
    click(window->按钮_确定);
    EXPECT_FALSE(window);
    const std::string text = ini_text();
    // With no database the choosers are blank, so the saved names are overwritten with empty
    // values.
    EXPECT_NE(text.find("[search]\r\nsearchname1=\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[display]\r\ndisplay1=\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[database]\r\ndbname=\r\n"), std::string::npos) << text;
}

TEST_F(settings_window_test, 确定_leaves_the_compression_choice_and_every_comment) {
    copy_sample_workbook();
    std::string content = default_content();
    const std::string last_photo_line = gbk("照片文本背景颜色=-16777216\r\n");
    const size_t at = content.find(last_photo_line);
    ASSERT_NE(at, std::string::npos);
    // Adds a compression line after the last photo line, in GBK, to show that keys the window does
    // not handle survive.
    content.insert(at + last_photo_line.size(), gbk("照片压缩选中项=2\r\n"));
    write_file_bytes(ini_path(), content);
    open();
    // Row 4 sets 413 × 626 in place of the 300 × 400 of the default content.
    choose_row(window->组合框_照片尺寸, 4);
    click(window->按钮_下一步);
    click(window->按钮_确定);
    EXPECT_FALSE(window);
    // Every line stays as it was but the two the operator changed.
    std::string expected = content;
    for (const auto& [old_line, new_line] :
         {std::pair{"photo_width=300\r\n", "photo_width=413\r\n"},
          std::pair{"photo_height=400\r\n", "photo_height=626\r\n"}})
        expected.replace(expected.find(old_line), std::strlen(old_line), new_line);
    EXPECT_EQ(read_file_bytes(ini_path()), expected);
}

TEST_F(settings_window_test, 取消_and_the_close_box_leave_the_file_byte_for_byte) {
    configure_default();
    // Adds a lone \n and a last line without a line end, so any rewrite would show in the bytes.
    const std::string content = read_file_bytes(ini_path()) + "\n;末尾没有换行\r\nx=y";
    // The same changes are made twice: once leaving by 取消 (按钮1) and once by closing the window.
    for (const bool cancel_button : {true, false}) {
        write_file_bytes(ini_path(), content);
        prompts.script.font_answers.push_back(font_choice{"黑体", 30, 255});
        open();
        choose_row(window->组合框_照片尺寸, 1);
        type_text(window->编辑框_视频预览区宽度, QStringLiteral("9"));
        click(window->按钮_下一步);
        click(window->按钮_字体设置);
        if (cancel_button)
            click(window->按钮1);
        else
            window->close();
        // Lets a deferred deletion after close happen before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window) << cancel_button;
        EXPECT_EQ(read_file_bytes(ini_path()), content) << cancel_button;
    }
}

TEST_F(settings_window_test, a_write_that_fails_is_told_and_keeps_the_window_with_its_values) {
    configure_default();
    const std::string content = read_file_bytes(ini_path());
    // Each case names a way to make 确定 fail, how to mend it, and the text the warning must
    // contain.
    const struct {
        const char* what;
        std::function<void(settings_window*)> break_it, mend_it;
        std::string reason;
    } cases[] = {
        {"the file's place is taken by a folder",
         [&](settings_window*) {
             std::filesystem::remove(ini_path());
             // A folder where the file should be.
             std::filesystem::create_directory(ini_path());
         },
         [&](settings_window*) {
             std::filesystem::remove(ini_path());
             write_file_bytes(ini_path(), content);
         },
         "无法写入“" + ini_path().string() + "”，那里是一个文件夹，不是文件。"},
        {"the file's place is taken by a FIFO",
         [&](settings_window*) {
             std::filesystem::remove(ini_path());
             // mkfifo makes a named pipe where the file should be.
             ASSERT_EQ(mkfifo(ini_path().c_str(), 0644), 0);
         },
         [&](settings_window*) {
             std::filesystem::remove(ini_path());
             write_file_bytes(ini_path(), content);
         },
         "无法写入“" + ini_path().string() + "”，那里不是普通文件（可能是管道或设备）。"},
        {"a pasted field name with line breaks",
         [&](settings_window* window) {
             // A chooser text that holds a line break.
             window->组合框4->setEditText(QString::fromStdString(injected_field_name));
         },
         [&](settings_window* window) { window->组合框4->setEditText(QStringLiteral("序号")); },
         "display1的内容含有换行符或空字符，无法存入tavrosin.ini，请改掉它。"},
        {"a character the file cannot hold",
         [&](settings_window* window) {
             // 한 is added after 260 in the width box; it has no GBK form.
             type_text(window->编辑框_生成照片的宽度, QStringLiteral("한"));
         },
         [&](settings_window* window) {
             QTest::keyClick(window->编辑框_生成照片的宽度, Qt::Key_Backspace);
         },
         "“한”这个字符无法存入tavrosin.ini，请改掉它。"},
    };
    for (const auto& c : cases) {
        prompts.script.log.clear();
        open();
        // Row 3 sets 260 × 390, and the typed 性别 follows the saved display3 班级, giving 班级性别.
        choose_row(window->组合框_照片尺寸, 3);
        click(window->按钮_下一步);
        type_text(window->组合框6, QStringLiteral("性别"));
        c.break_it(window);
        // symlink_status does not follow links, so the check sees the folder or pipe itself rather
        // than what it leads to.
        const auto kind = std::filesystem::symlink_status(ini_path()).type();
        click(window->按钮_确定);
        // A failed write raises one 警告！ that gives the reason and says nothing was saved, and the
        // window stays open with its values.
        ASSERT_EQ(prompts.script.log.size(), 1u) << c.what;
        EXPECT_EQ(prompts.script.log[0].title, "警告！");
        EXPECT_NE(prompts.script.log[0].text.find(c.reason), std::string::npos)
            << prompts.script.log[0].text;
        EXPECT_NE(prompts.script.log[0].text.find("设置还没有保存"), std::string::npos);
        ASSERT_TRUE(window) << c.what;
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->编辑框_生成照片的宽度->text().startsWith(QStringLiteral("260")));
        EXPECT_EQ(window->组合框6->currentText(), QStringLiteral("班级性别"));
        // The failure must not replace or change what was there, and a regular file keeps its
        // bytes.
        EXPECT_EQ(std::filesystem::symlink_status(ini_path()).type(), kind) << c.what;
        if (kind == std::filesystem::file_type::regular) {
            EXPECT_EQ(read_file_bytes(ini_path()), content) << c.what;
        }

        // Mended, the same press saves everything that was set.
        c.mend_it(window);
        click(window->按钮_确定);
        EXPECT_FALSE(window) << c.what;
        const std::string text = ini_text();
        EXPECT_NE(text.find("photo_width=260\r\nphoto_height=390\r\n"), std::string::npos)
            << c.what;
        EXPECT_NE(text.find("display3=班级性别\r\n"), std::string::npos) << c.what;
        // Restores the original file for the next case.
        write_file_bytes(ini_path(), content);
    }
}

TEST_F(settings_window_test, a_field_name_the_file_cannot_hold_is_listed_but_never_offered) {
    write_file_bytes(folder / "名单.xls", hostile_workbook());
    configure("[database]\r\ndbname=名单.xls\r\n[display]\r\ndisplay1=\r\n");
    open();
    click(window->按钮_下一步);
    // The workbook's three fields are all kept in the state, with the name holding line breaks and
    // the name GBK cannot hold at either end.
    ASSERT_EQ(texts_of(state.field_names),
              texts_of({injected_field_name, "班级", unmappable_field_name}));
    // Every chooser offers only 班级, the one field that can be written.
    for (QComboBox* box : window->field_choosers())
        EXPECT_EQ(items_of(box), QStringList{QStringLiteral("班级")})
            << box->objectName().toStdString();

    choose_row(window->组合框4, 0);
    click(window->按钮_确定);
    EXPECT_TRUE(prompts.script.log.empty());
    EXPECT_FALSE(window);
    const ini_contents written = ini_contents::read(ini_path());
    EXPECT_EQ(written.value("display", "display1", ""), "班级");
    // No capture_login section appears, so the line-broken name never reached the file.
    EXPECT_EQ(written.section_count("capture_login"), 0u);
}

TEST_F(settings_window_test, no_regular_file_in_the_files_place_blocks_the_window) {
    // Each kind of non-file is tried in place of the configuration and then in place of the
    // workbook.
    for (const non_file& thing : non_files()) {
        // In place of the configuration: the window opens on the defaults.
        thing.make(ini_path());
        open();
        // With no regular file to read, the window shows the program's own defaults.
        EXPECT_EQ(window->编辑框_视频预览区宽度->text(), QStringLiteral("320")) << thing.what;
        EXPECT_EQ(window->文件名编辑框_数据库位置->file_name(), QString()) << thing.what;
        window->close();
        std::filesystem::remove(ini_path());
        // In place of the workbook: as a damaged one, the listing's message and no tables.
        thing.make(folder / "名单.xls");
        configure("[database]\r\ndbname=名单.xls\r\n");
        prompts.script.log.clear();
        open();
        // Instead of the workbook it gives the same single 提醒： as a damaged workbook, and no table
        // buttons.
        ASSERT_EQ(prompts.script.log.size(), 1u) << thing.what;
        EXPECT_EQ(prompts.script.log[0].title, "提醒：");
        click(window->按钮_下一步);
        EXPECT_TRUE(button_captions().isEmpty()) << thing.what;
        window->close();
        // Clears both places, along with the .fifo-suffixed names; remove_all also takes away a
        // folder.
        for (const char* name : {"tavrosin.ini", "tavrosin.ini.fifo", "名单.xls", "名单.xls.fifo"})
            std::filesystem::remove_all(folder / name);
    }
}

}  // namespace

TEST_F(settings_window_test, a_close_during_a_warning_or_the_browse_dialog_waits_and_is_kept) {
    configure("[database]\r\ndbname=不在了.xls\r\n[search]\r\nsearchname1=姓名\r\n");
    // Fifty rounds, each trying a close during a warning and then during the browse dialog.
    for (int round = 0; round < 50; ++round) {
        open();
        // while_asked runs while the warning is up, closing the native window in the middle of the
        // 下一步 handler.
        prompts.script.while_asked = [this] { window->windowHandle()->close(); };
        window->按钮_下一步->click();  // the missing file is warned about
        prompts.script.while_asked = nullptr;
        // The window must outlive its own handler, and the close must still take effect once
        // pending events are handled.
        ASSERT_TRUE(window) << "gone before its handler ended";
        ASSERT_TRUE(gone_after_pending_events(window)) << "the close was lost";

        open();
        QWindow* handle = window->windowHandle();
        // Both zero timers run inside the file dialog's loop: one closes the window and the other
        // dismisses the dialog.
        QTimer::singleShot(0, handle, [handle] { handle->close(); });
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        window->文件名编辑框_数据库位置->browse_button->click();
        ASSERT_TRUE(window) << "gone before its handler ended";
        ASSERT_TRUE(gone_after_pending_events(window)) << "the close was lost";
    }
}
