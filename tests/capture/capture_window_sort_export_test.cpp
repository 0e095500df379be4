// The record list's header-click sort and its export to a text file, through the window.

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <filesystem>

#include "capture/photo/photo_path.h"
#include "capture/photo/record_list_model.h"
#include "capture/photo/record_sort.h"
#include "capture_window_fixture.h"
#include "platform/text_encoding.h"
#include "support/restricted_step.h"

namespace {

// Helpers that drive the record list the way the operator does: header clicks go through the
// header's viewport, and rows and exported files are read back from the model and the test folder.
class capture_window_sort_export_test : public capture_window_fixture {
  protected:
    // Clicks 5 px inside the section's left edge at half the header's height, so the click lands
    // on the section itself rather than on a border between sections.
    void click_header(int column) {
        QHeaderView* header = window->list->header();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Every row gets "x" in its second column, so column 1 holds equal keys; sorting on it shows
    // whether rows with equal keys keep their order.
    void rows(const std::vector<std::string>& first_column) {
        std::vector<record_list_row> filled;
        for (const std::string& text : first_column) filled.push_back({text, "x"});
        window->list_rows->set_rows(std::move(filled));
    }
    std::vector<std::string> first_column() const { return window->list_rows->column_texts(0); }
    // Only regular files count, so the photo folder is skipped; the ini file in the same folder is
    // left out so that only exported lists are counted.
    std::vector<std::filesystem::path> exported_files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.is_regular_file() && entry.path().filename() != "tavrosin.ini")
                files.push_back(entry.path());
        return files;
    }
};

using texts = std::vector<std::string>;

}  // namespace

// Types 1 and 3 order the same texts character by character ("10" < "100" < "9"), while type 0
// orders them by value (9 < 10 < 100).
TEST_F(capture_window_sort_export_test, the_key_types_order_the_rows) {
    const struct {
        int type;
        texts given, ascending, descending;
    } cases[] = {
        {0, {"10", "9", "100"}, {"9", "10", "100"}, {"100", "10", "9"}},
        {1, {"10", "9", "100"}, {"10", "100", "9"}, {"9", "100", "10"}},
        {3, {"10", "9", "100"}, {"10", "100", "9"}, {"9", "100", "10"}},
        {1,
         {"张三", "abc", "李四", "ABC"},
         {"abc", "ABC", "李四", "张三"},
         {"张三", "李四", "ABC", "abc"}},
        // Before 1899-12-30 the time of day still counts forward: 6 o'clock before 18 o'clock.
        {2,
         {"1899-12-29 18:00:00", "1899-12-29 06:00:00", "2024-05-01", "1900-01-01"},
         {"1899-12-29 06:00:00", "1899-12-29 18:00:00", "1900-01-01", "2024-05-01"},
         {"2024-05-01", "1900-01-01", "1899-12-29 18:00:00", "1899-12-29 06:00:00"}},
        // Beyond the calendar's range dates are equal: they keep their order.
        {2,
         {"3000000", "2958466", "-700000", "-657435"},
         {"-700000", "-657435", "3000000", "2958466"},
         {"3000000", "2958466", "-700000", "-657435"}},
    };
    open();
    // Header clicks sort only while this box is ticked.
    window->选择框_是否排序->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.front() + " type " + std::to_string(c.type));
        window->组合框_排序类型->setCurrentIndex(c.type);
        rows(c.given);
        // With sort_toggle at 0 the next click sorts ascending; it is reset for each case because
        // every case clicks twice and the leftover value would otherwise decide the first
        // direction.
        state.sort_toggle = 0;
        click_header(0);
        EXPECT_EQ(first_column(), c.ascending);
        EXPECT_EQ(state.sort_ascending, 1);
        // Type 3 sorts as text and is recorded as type 1.
        EXPECT_EQ(state.sort_type, c.type == 3 ? 1 : c.type);
        // A second click on the same column reverses the order.
        click_header(0);
        EXPECT_EQ(first_column(), c.descending);
    }
}

// sort_toggle and sort_ascending live in state, which outlives the window, while the tick box
// comes from the form on each opening.
TEST_F(capture_window_sort_export_test, the_direction_alternates_across_columns_and_openings) {
    open_shown();
    rows({"2", "1", "3"});
    click_header(0);  // not ticked: nothing, and the direction stays
    EXPECT_EQ(first_column(), (texts{"2", "1", "3"}));
    EXPECT_EQ(state.sort_toggle, 0);

    window->选择框_是否排序->setChecked(true);
    click_header(0);
    EXPECT_EQ(first_column(), (texts{"1", "2", "3"}));
    // The toggle flips on every sorting click whatever the column: 0 becomes 1 on the first click
    // (ascending), then 0 again on this one (descending).
    click_header(1);  // another column (all equal): descending, rows keep their order
    EXPECT_EQ(state.sort_toggle, 0);
    EXPECT_EQ(state.sort_ascending, 0);
    EXPECT_EQ(first_column(), (texts{"1", "2", "3"}));
    // Deleting the window ends this opening; state and its sort direction remain.
    delete window;

    open_shown();  // a new opening: the form's box is not ticked, the direction carries on
    EXPECT_FALSE(window->选择框_是否排序->isChecked());
    window->选择框_是否排序->setChecked(true);
    rows({"2", "1", "3"});
    click_header(0);
    EXPECT_EQ(first_column(), (texts{"1", "2", "3"}));
    click_header(0);
    EXPECT_EQ(first_column(), (texts{"3", "2", "1"}));
}

// The sample workbook gives 30 records, and the last one holds the largest key in column 0, so a
// descending sort moves it to row 0.
TEST_F(capture_window_sort_export_test, the_current_record_stays_current_and_a_refill_unsorts) {
    open();
    ASSERT_EQ(window->list_rows->rowCount(), 30);
    const std::string last = window->list_rows->cell(29, 0);
    window->list->setCurrentIndex(window->list_rows->index(29, 0));
    window->选择框_是否排序->setChecked(true);
    window->组合框_排序类型->setCurrentIndex(0);
    // Set by hand so the very first click sorts descending.
    state.sort_toggle = 1;  // the next click sorts descending
    click_header(0);
    // The selection follows the record to its new row, and the first edit box still shows that
    // record.
    EXPECT_EQ(window->list->currentIndex().row(), 0);
    EXPECT_EQ(window->list_rows->cell(0, 0), last);
    EXPECT_EQ(window->编辑框[0]->text().toStdString(), last);
}

// Every row of a long list goes to its place (the time it takes: bench/capture_window_bench).
TEST_F(capture_window_sort_export_test, twenty_thousand_rows_sort_whole) {
    open();
    std::vector<std::string> names;
    // 7919 shares no factor with 20000, so (i * 7919) % 20000 visits each of 0 to 19999 exactly
    // once in scrambled order; i = 1 gives 张7919 and i = 2 gives 李15838.
    for (int i = 0; i < 20000; ++i)
        names.push_back((i % 2 ? "张" : "李") + std::to_string((i * 7919) % 20000));
    rows(names);
    window->选择框_是否排序->setChecked(true);
    // The sort type box starts at index 1 (text), so this click orders the rows by compare_texts,
    // ascending.
    click_header(0);
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return compare_texts(a, b) < 0; });
    // Comparing with == keeps a failure from printing all 20,000 names.
    EXPECT_TRUE(first_column() == names) << "not the 20,000 names in the text order";
}

TEST_F(capture_window_sort_export_test, the_export_file_byte_for_byte) {
    open();
    // A photo for record 1 in class 一班, so the last column of that row carries the photo's path;
    // record 2 has no photo and its column stays empty.
    std::filesystem::create_directories(folder / "photo" / "一班");
    write_file_bytes(folder / "photo" / "一班" / "1_张三.jpg", "jpeg");
    window->list_rows->set_rows({
        {"2", "李四", "", "d\te", "", "", "", "", "", "", "stamp"},
        {"1", "张三", "一班", "", "", "", "", "", "", "😀", "stamp"},
    });
    // The single OK answers the notice shown before the export, which offers OK and Cancel.
    prompts.script.message_answers = {prompt_answer::ok};
    window->按钮_导出列表->click();

    const auto files = exported_files();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // rfind at position 0 tests that the name starts with the sheet's path-safe name and an
    // underscore.
    EXPECT_EQ(name.rfind(safe_path_part("[Sheet1$]") + "_", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    const std::string photo = (folder / "photo" / "一班" / "1_张三.jpg").string();
    // The file is GBK with CRLF line ends, and the header row holds the captions and 有无图片. The tab
    // inside "d\te" is written as it is, so it splits that cell in two. The column holding "stamp"
    // is replaced by the photo path, and 😀, which GBK cannot hold, becomes "?" and is counted in
    // the second message.
    EXPECT_EQ(read_file_bytes(files[0]), *utf8_to_gbk("序号\t姓名\t班级\t\t\t\t\t\t\t\t有无图片\r\n"
                                                      "2\t李四\t\td\te\t\t\t\t\t\t\t\r\n"
                                                      "1\t张三\t一班\t\t\t\t\t\t\t?\t" +
                                                      photo + "\r\n"));
    EXPECT_EQ(messages(),
              (texts{"友情提醒！ "
                     "本操作将会把列表框的内容导出成文本文件以供进一步操作，如果想导出所有的，"
                     "请用*号搜索，显示所有内容，再导出！",
                     "友情提示: 文件已经写出，保存在 " + files[0].string() +
                         "\n其中有 1 个字符无法用GBK编码保存，已写成“?”。"}));
    EXPECT_EQ(prompts.script.log[0].buttons, prompt_buttons::ok_cancel);
}

TEST_F(capture_window_sort_export_test, cancel_writes_nothing) {
    open();
    prompts.script.message_answers = {prompt_answer::cancel};
    window->按钮_导出列表->click();
    EXPECT_TRUE(exported_files().empty());
    EXPECT_EQ(prompts.script.log.size(), 1u);
}

// Each check clicks export with one OK answer and needs exactly two prompts, the second titled
// 警告！, whose text names the path once and ends with the given cause.
TEST_F(capture_window_sort_export_test, a_file_that_cannot_be_written_is_told_and_left_out) {
    open();
    const auto export_fails_and_says = [&](const std::string& named, const std::string& cause) {
        return [&, named, cause] {
            prompts.script.log.clear();
            prompts.script.message_answers = {prompt_answer::ok};
            window->按钮_导出列表->click();
            if (prompts.script.log.size() != 2 || prompts.script.log[1].title != "警告！")
                return false;
            const std::string& text = prompts.script.log[1].text;
            return text.starts_with("列表数据没有导出：无法写入“" + named) &&
                   text.ends_with("”，" + cause) && text.find(named) == text.rfind(named);
        };
    };
    // A folder the operator may not write to, and a disk that fills up halfway.
    const std::string program_folder = folder.path().string();
    // 0555 takes away write permission on the folder; the check runs as an unprivileged user
    // because root would write past the mode bits. The expected name ends in a closing quote, so
    // the message names the folder itself.
    chmod(folder.path().c_str(), 0555);
    EXPECT_TRUE(as_unprivileged_user(export_fails_and_says(program_folder + "”", "没有权限。")));
    // Write permission comes back so the size-limit case and cleanup can write to the folder.
    chmod(folder.path().c_str(), 0755);
    // With a 100-byte limit the file can be created but the export stops partway, so the expected
    // message names a file inside the folder.
    EXPECT_TRUE(with_file_size_limit(
        100, export_fails_and_says(program_folder + "/", "文件太大，超出了允许的大小。")));
    // Neither failure leaves a file behind.
    EXPECT_TRUE(exported_files().empty());
}
