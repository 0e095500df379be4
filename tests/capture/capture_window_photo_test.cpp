// The capture window working through the records: the list filled from the query, the record
// shown with its filed photo, the moves; the grab from a test-pattern camera, the re-crop and
// the rubber band; the store and the compression choice.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <csignal>

#include "capture/core/configuration.h"
#include "capture/device/videocapx_device.h"
#include "capture/photo/photo_composition.h"
#include "capture/photo/record_list_model.h"
#include "capture/window/capture_window.h"
#include "capture/window/selection_frame_widget.h"
#include "platform/control_registration.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"
#include "platform/windows.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

const QString title_prefix = QStringLiteral("9.41Trevant版-V版－－符合记录的条件有：");

// The sample workbook's students as the default configuration shows them: 序号, 班级 and 姓名
// among empty names.
const std::string default_display = "display1=序号\r\ndisplay3=班级\r\ndisplay4=姓名\r\n";

class capture_window_photo_test : public ::testing::Test {
  protected:
    void SetUp() override {
        set_program_folder(folder.path());
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("CAPTURE_TEST_CAMERAS", "1", 1);
        setenv("TAVROSIN_AUDIO_SINK", "fakesink sync=true", 1);
        register_control(v_edition.control_class_id, folder / "mereth.txt");
        configure(default_display);
    }
    void TearDown() override {
        close_all_windows();
        set_program_folder({});
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("CAPTURE_TEST_CAMERAS");
        unsetenv("TAVROSIN_AUDIO_SINK");
    }
    void configure(const std::string& display, const std::string& photo = "") {
        const std::string ini = "[photo]\r\nphoto_width=300\r\nphoto_height=400\r\n" + photo +
                                "\r\n[database]\r\ndbname=" + std::string(TAVROSIN_PROGRAM_DIR) +
                                "/例子.xls\r\n[search]\r\nsearchname1=姓名\r\n[display]\r\n" +
                                display;
        write_file_bytes(folder / "tavrosin.ini", *utf8_to_gbk(ini));
        read_database_path(state);
        state.database_kind = database_kind(state.database_path);
        read_capture_settings(state);
        state.current_table = "[Sheet1$]";
    }
    capture_window* open(const std::string& record_filter = "where 序号 <= 3") {
        state.record_filter = record_filter;
        window = new capture_window(state, v_edition, suggestions, nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    int current_row() const { return window->list->currentIndex().row(); }
    QString cell(int row, int column) const {
        return QString::fromStdString(window->list_rows->cell(row, column));
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& asked : prompts.script.log)
            texts.push_back(asked.title + " " + asked.text);
        return texts;
    }
    // Grabs until the camera's first frame is there.
    void grab() {
        for (int tries = 0; tries < 100; ++tries) {
            prompts.script.log.clear();
            window->开始采像按钮->click();
            if (prompts.script.log.empty()) return;
            QTest::qWait(20);
        }
        FAIL() << "no frame from the test pattern";
    }
    QImage canvas(QLabel* label) const { return label->pixmap().toImage(); }
    fs::path photo_path(const std::string& relative) const {
        return folder / "photo" / fs::u8path(relative);
    }

    temporary_folder folder;
    scoped_scripted_prompts prompts;
    capture_state state;
    database_connection suggestions;
    QPointer<capture_window> window;
};

TEST_F(capture_window_photo_test, a_query_without_records_leaves_the_list_and_the_boxes_empty) {
    open("where 姓名 = '无此人'");
    EXPECT_EQ(window->list_rows->rowCount(), 0);
    EXPECT_EQ(state.list_row_count, 0);
    EXPECT_EQ(window->windowTitle(), title_prefix + "0个。");
    EXPECT_FALSE(window->list->currentIndex().isValid());
    for (QLineEdit* box : window->编辑框) EXPECT_EQ(box->text(), QString());
    // The moves find no row to go to.
    window->下一记录按钮->click();
    window->上一记录按钮->click();
    EXPECT_FALSE(window->list->currentIndex().isValid());
}

TEST_F(capture_window_photo_test, three_records_with_the_default_configurations_empty_names) {
    open();
    ASSERT_EQ(window->list_rows->rowCount(), 3);
    EXPECT_EQ(window->windowTitle(), title_prefix + "3个。");
    const QStringList names{"张伟", "王芳", "李娜"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, 0), QString::number(row + 1));
        EXPECT_EQ(cell(row, 2), QStringLiteral("高一(1)班"));
        EXPECT_EQ(cell(row, 3), names[row]);
        // Every empty name shows the first empty-named column: no field, so nothing.
        for (int column : {1, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(cell(row, column), QString());
    }
    // Row 0 current and shown.
    EXPECT_EQ(current_row(), 0);
    EXPECT_EQ(window->编辑框[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(window->编辑框[2]->text(), QStringLiteral("高一(1)班"));
    EXPECT_EQ(window->编辑框[3]->text(), QStringLiteral("张伟"));
    EXPECT_EQ(window->编辑框[1]->text(), QString());
    // display10 empty: an empty first line, then display2 (empty), two blanks and display1.
    EXPECT_EQ(window->标签_图片1说明->text(), QStringLiteral("\n  1"));
    // Showing it made the record's sub-folder.
    EXPECT_TRUE(fs::is_directory(photo_path("高一(1)班")));
}

TEST_F(capture_window_photo_test, repeated_names_show_the_first_columns_texts) {
    configure("display1=姓名\r\ndisplay2=序号\r\ndisplay4=姓名\r\ndisplay10=班级\r\n",
              "标记字段=姓名\r\n");
    open();
    ASSERT_EQ(window->list_rows->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, 3), cell(row, 0));
        EXPECT_EQ(cell(row, 10), cell(row, 0));
    }
    EXPECT_EQ(window->标签_标记字段->text(), QStringLiteral("张伟"));
    EXPECT_EQ(window->标签_图片1说明->text(), QStringLiteral("高一(1)班\n1  张伟"));
}

TEST_F(capture_window_photo_test, showing_a_record_makes_its_sub_folder_and_loads_its_photo) {
    // A photo filed for record 2 (in its class's folder), none for records 1 and 3.
    fs::create_directories(photo_path("高一(1)班"));
    QImage filed(60, 80, QImage::Format_RGB32);
    filed.fill(Qt::red);
    ASSERT_TRUE(filed.save(QString::fromStdString(photo_path("高一(1)班/2.jpg").string()), "JPEG"));
    open();
    EXPECT_TRUE(fs::is_directory(photo_path("高一(1)班")));
    EXPECT_TRUE(window->图片框1->pixmap().isNull());

    window->下一记录按钮->click();
    EXPECT_EQ(current_row(), 1);
    EXPECT_EQ(window->编辑框[3]->text(), QStringLiteral("王芳"));
    EXPECT_EQ(window->图片框1->pixmap().size(), QSize(60, 80));
    window->下一记录按钮->click();
    EXPECT_TRUE(window->图片框1->pixmap().isNull());
}

TEST_F(capture_window_photo_test, previous_and_next_stop_at_both_ends) {
    open();
    window->上一记录按钮->click();
    EXPECT_EQ(current_row(), 0);
    EXPECT_EQ(window->list, QApplication::focusWidget());
    for (int expected : {1, 2, 2}) {
        window->下一记录按钮->click();
        EXPECT_EQ(current_row(), expected);
        EXPECT_EQ(window->编辑框[0]->text(), QString::number(expected + 1));
    }
    window->上一记录按钮->click();
    EXPECT_EQ(current_row(), 1);
}

TEST_F(capture_window_photo_test, a_click_on_a_row_hides_the_stored_mark_a_move_keeps_it) {
    open();
    window->图片框2->show();
    window->下一记录按钮->click();
    EXPECT_FALSE(window->图片框2->isHidden());
    const QRect row_2 = window->list->visualRect(window->list_rows->index(2, 0));
    QTest::mouseClick(window->list->viewport(), Qt::LeftButton, {}, row_2.center());
    EXPECT_EQ(current_row(), 2);
    EXPECT_EQ(window->编辑框[0]->text(), QStringLiteral("3"));
    EXPECT_TRUE(window->图片框2->isHidden());
}

TEST_F(capture_window_photo_test, twenty_thousand_records_fill_and_scroll) {
    configure("display1=序号\r\ndisplay3=班级\r\ndisplay4=姓名\r\n");
    state.database_path = std::string(TAVROSIN_FIXTURES) + "/roster-big.mdb";
    if (!fs::exists(state.database_path)) GTEST_SKIP() << "roster-big.mdb absent";
    state.database_kind = "mdb";
    state.current_table = "[学生]";
    open("");
    ASSERT_EQ(window->list_rows->rowCount(), 20000);
    EXPECT_EQ(window->windowTitle(), title_prefix + "20000个。");
    window->list->scrollToBottom();
    window->list->setCurrentIndex(window->list_rows->index(19999, 0));
    EXPECT_EQ(window->编辑框[0]->text(), QStringLiteral("20000"));
}

}  // namespace
