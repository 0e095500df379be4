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
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "capture/device/videocapx_device.h"
#include "capture/photo/photo_composition.h"
#include "capture/photo/record_list_model.h"
#include "capture/window/capture_window.h"
#include "capture/window/selection_frame_widget.h"
#include "capture_window_fixture.h"
#include "platform/ini_file.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"
#include "widgets/windows.h"

namespace {

namespace fs = std::filesystem;

// The window title is this prefix, then the record count, then 个。.
const QString title_prefix = QStringLiteral("9.41Trevant版-V版－－符合记录的条件有：");

// The sample workbook's students as the default configuration shows them: 序号, 班级 and 姓名
// among empty names.
const std::string default_display = "display1=序号\r\ndisplay3=班级\r\ndisplay4=姓名\r\n";

// The settings go in the constructor because gtest constructs the fixture before SetUp, which
// configures with them. Sounds go to the silent sink.
class capture_window_photo_test : public capture_window_fixture {
  protected:
    capture_window_photo_test() {
        search_lines = "searchname1=姓名\r\n";
        display_lines = default_display;
        silent_sounds = true;
    }
    // With these [display] lines, and these [photo] lines after the size.
    void configure(const std::string& display, const std::string& photo = "") {
        // This configure hides the base one and always puts photo_size first, so photo only needs
        // the keys that come after the size.
        display_lines = display;
        capture_window_fixture::configure(photo_size + photo);
    }
    // Opened on the query's records, shown and active.
    capture_window* open(const std::string& record_filter = "where 序号 <= 3") {
        // The default filter keeps records 1 to 3, all in 高一(1)班 in the sample workbook.
        state.record_filter = record_filter;
        return open_shown();
    }
    // The row of list's current index, -1 when there is none.
    int current_row() const { return window->list->currentIndex().row(); }
    // A store's one message, naming path once and the cause in Chinese; the system's own words
    // for error in the log.
    void expect_store_failure(const log_capture& log, const fs::path& path,
                              const std::string& cause, int error) const {
        // Expects exactly one prompt, naming the path once and then the cause, and exactly one log
        // line from tavrosin.files containing the system's text for error.
        EXPECT_EQ(messages(),
                  (std::vector<std::string>{
                      "友情提醒： 照片没有入库，库中原有的照片没有改变！原因：无法写入“" +
                      path.string() + "”，" + cause}));
        const auto lines = log.messages("tavrosin.files");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::strerror(error)), std::string::npos) << lines[0];
    }
    QString cell(int row, int column) const {
        return QString::fromStdString(window->list_rows->cell(row, column));
    }
    // The label's pixmap as an image; a null pixmap gives a null image.
    QImage canvas(QLabel* label) const { return label->pixmap().toImage(); }
};

// The title still counts 0 and there is no current index, so both moves find nothing to step to.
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

// The default display fills only columns 0, 2 and 3, and every other column is empty.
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
    // The edit boxes follow the columns by index, so 编辑框[1] is empty like column 1.
    EXPECT_EQ(window->编辑框[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(window->编辑框[2]->text(), QStringLiteral("高一(1)班"));
    EXPECT_EQ(window->编辑框[3]->text(), QStringLiteral("张伟"));
    EXPECT_EQ(window->编辑框[1]->text(), QString());
    // display10 empty: an empty first line, then display2 (empty), two blanks and display1.
    EXPECT_EQ(window->标签_图片1说明->text(), QStringLiteral("\n  1"));
    // Showing it made the record's sub-folder.
    EXPECT_TRUE(fs::is_directory(photo_path("高一(1)班")));
}

// Columns 3 and 10 show the same text as column 0. 标记字段=姓名 puts the first record's name in
// 标签_标记字段. The caption holds display10 on its first line and display2, two blanks and display1 on
// its second.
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

// Only the second record has a filed photo, 2.jpg in its class folder. Showing a record makes that
// folder and loads the file if it is there; otherwise the box stays empty.
TEST_F(capture_window_photo_test, showing_a_record_makes_its_sub_folder_and_loads_its_photo) {
    // A photo filed for record 2 (in its class's folder), none for records 1 and 3.
    fs::create_directories(photo_path("高一(1)班"));
    QImage filed(60, 80, QImage::Format_RGB32);
    filed.fill(Qt::red);
    // Saved at 60 x 80 so that the loaded pixmap's size identifies it.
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

// Previous at row 0 and next at row 2 both keep the row. Each move gives list the focus and
// refreshes the boxes, the first of which shows the row plus one.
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

// A move leaves 图片框2 as it was, while a mouse click on a row hides it.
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

// Skipped when the big database is absent. An empty filter takes the whole [学生] table.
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
    // Making the last row current shows its record in the boxes.
    window->list->setCurrentIndex(window->list_rows->index(19999, 0));
    EXPECT_EQ(window->编辑框[0]->text(), QStringLiteral("20000"));
}

// With no device chosen, the capture button searches, opens the first device and tells the
// operator to press again. No photo is made.
TEST_F(capture_window_photo_test, a_capture_without_a_device_searches_and_tells_the_operator) {
    open();
    window->组合框->setCurrentIndex(-1);
    prompts.script.log.clear();
    window->开始采像按钮->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "友情提醒： 你应该先‘搜索视频设备’，刚才设备未启动，请再按这个按钮，"
                              "如果有意外，请单击‘预览开关’！"}));
    EXPECT_EQ(window->组合框->currentIndex(), 0);  // the search opened the device
    EXPECT_TRUE(state.photo_image.isNull());
    EXPECT_TRUE(window->画板2->pixmap().isNull());
}

// The name used for the stamp comes from 标记字段=姓名.
TEST_F(capture_window_photo_test, the_grab_freezes_the_frame_and_makes_the_stamped_photo) {
    configure(default_display, "标记字段=姓名\r\n");
    open();
    window->图片框2->show();
    grab();
    // The full-resolution frame as a BMP, frozen and stretched over 画板1.
    EXPECT_EQ(state.photo_bytes.size(), 54u + 1920u * 3 * 1080);
    // photo_bytes is a BMP of the full frame: a 54-byte header plus 1920 × 1080 pixels of 3 bytes
    // each, 6,220,854 bytes in all. Each row is 5760 bytes, a multiple of four, so no row needs
    // padding.
    EXPECT_EQ(state.frozen_frame_image.size(), QSize(1920, 1080));
    EXPECT_EQ(canvas(window->画板1).size(), window->画板1->size());
    // The cut under the selection frame, resized and stamped with the record's name.
    const crop_corners corners = frame_crop_corners(window->外形框_框选->geometry(),
                                                    window->视频设备->geometry(), {1920, 1080});
    // The expected photo is composed again from the same frozen frame and frame corners.
    // compose_photo gets a copy of state, so nothing the window holds is changed.
    capture_state expected_state = state;
    const QImage expected =
        compose_photo(state.frozen_frame_image, corners, expected_state, "张伟");
    EXPECT_EQ(state.photo_image.size(), QSize(300, 400));
    EXPECT_EQ(state.photo_image, expected);
    EXPECT_EQ(state.stamp_style.text, "张伟");
    EXPECT_EQ(canvas(window->画板2).size(), window->画板2->size());
    // One sample pixel compares the canvas with the expected photo scaled smoothly to the canvas
    // size.
    EXPECT_EQ(
        canvas(window->画板2).pixel(75, 100),
        expected.scaled(window->画板2->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .pixel(75, 100));
    // The grab also hides 图片框2 and starts a sound.
    EXPECT_TRUE(window->图片框2->isHidden());
    EXPECT_TRUE(window->sounds.playing());
}

// The whole photo drawn into `where` on a background of that size and colour.
QImage photo_within(QSize background, QRgb colour, QRect where, const QImage& photo) {
    // Builds the image a displayed photo is compared with: the background filled, then the whole
    // photo scaled smoothly into where.
    QImage shown(background, QImage::Format_RGB32);
    shown.fill(colour);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(where, photo);
    return shown;
}

// A photo beyond 5 : 2 is fitted and centred inside the canvas or the box instead of being
// stretched. Example for 1 : 4 in 150 x 375: the height 375 gives a width of 375 / 4 = 93.75, kept
// as 93, and x = (150 - 93) / 2 = 28. In the 120 x 300 box the width is 75 and x is 22. For 5 : 1
// in 150 x 60 the height is 30 and y is 15; in 120 x 48 they are 24 and 12.
TEST_F(capture_window_photo_test, a_photo_beyond_five_to_two_is_shown_in_its_own_shape) {
    struct example {
        const char* photo_lines;
        QRect on_canvas, in_photo_box;  // where 画板2 and 图片框1 show the photo
    };
    const example examples[] = {
        // 1 : 4 on a canvas of 150 x 375 and in a box of 120 x 300, both held to 2 : 5.
        {"photo_width=100\r\nphoto_height=400\r\n", {28, 0, 93, 375}, {22, 0, 75, 300}},
        // 5 : 1 on 150 x 60 and in 120 x 48.
        {"photo_width=500\r\nphoto_height=100\r\n", {0, 15, 150, 30}, {0, 12, 120, 24}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.photo_lines);
        capture_window_fixture::configure(e.photo_lines);
        open();
        grab();
        EXPECT_EQ(canvas(window->画板2).convertToFormat(QImage::Format_RGB32),
                  photo_within(window->画板2->size(), qRgb(255, 255, 255), e.on_canvas,
                               state.photo_image));

        // Overwrite is ticked so the store files the photo even when a photo is already filed for
        // the record.
        window->是否覆盖选择框->setChecked(true);
        window->照片入库按钮->click();
        const QImage filed = window->图片框1->pixmap().toImage();
        ASSERT_EQ(filed.size(), state.photo_image.size());
        // Rendering onto blue shows whatever the box leaves unpainted around the photo.
        QImage box(window->图片框1->size(), QImage::Format_RGB32);
        box.fill(qRgb(0, 0, 255));  // what lies behind the box
        window->图片框1->render(&box, {}, {}, QWidget::DrawChildren);
        EXPECT_EQ(box, photo_within(box.size(), qRgb(0, 0, 255), e.in_photo_box, filed));
        // Closes this example's window before the next one opens.
        close_all_windows();
    }
}

// Dragging 外形框_框选 across the running video and releasing it grabs the picture under it. A try made
// before the first frame gives no photo, so the frame is moved back and the drag is repeated, up
// to 100 times.
TEST_F(capture_window_photo_test, dragging_the_frame_over_the_video_takes_the_picture_there) {
    open();
    QWindow* handle = window->windowHandle();
    for (int tries = 0; tries < 100 && state.photo_image.isNull(); ++tries) {
        prompts.script.log.clear();
        const QPoint mouse = window->外形框_框选->geometry().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
        QTest::mouseMove(handle, mouse + QPoint(-20, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, mouse + QPoint(-20, 0));
        if (state.photo_image.isNull()) QTest::qWait(20);
        // Puts the frame back where the press started, so every try drags the same way.
        window->外形框_框选->move(window->外形框_框选->pos() + QPoint(20, 0));
    }
    ASSERT_FALSE(state.photo_image.isNull());
    EXPECT_EQ(state.photo_image.size(), QSize(300, 400));
}

// A second grab with the device disconnected leaves the photo and both canvases unchanged, and
// shows one prompt.
TEST_F(capture_window_photo_test, a_grab_that_yields_no_picture_keeps_everything_and_says_so) {
    open();
    grab();
    const QImage photo = state.photo_image;
    const QImage frozen = canvas(window->画板1);
    const QImage shown = canvas(window->画板2);
    // Stopped first, so playing() afterwards tells whether this click started a sound.
    window->sounds.stop();
    qobject_cast<videocapx_device*>(window->视频设备)->setConnected(false);
    prompts.script.log.clear();
    window->开始采像按钮->click();
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "友情提醒：");
    EXPECT_EQ(prompts.script.log[0].text,
              "没有采到图像，照片没有改变！原因：视频设备没有送来画面，"
              "请确认设备已打开并在预览，再按‘开始采像’。");
    EXPECT_EQ(state.photo_image, photo);
    EXPECT_EQ(canvas(window->画板1), frozen);
    EXPECT_EQ(canvas(window->画板2), shown);
    EXPECT_FALSE(window->sounds.playing());
}

// Before any grab the band is drawn on white, so its corner pixel turns black while the pixel
// inside stays white. Moving onto the window's own background removes the band and sets band_x to
// -1.
TEST_F(capture_window_photo_test, the_rubber_band_inverts_and_the_recrop_cuts_under_it) {
    open();
    // Before any grab the band is drawn on the white canvas.
    QWindow* handle = window->windowHandle();
    const QPoint canvas_at = window->画板1->pos();
    QTest::mouseMove(handle, canvas_at + QPoint(30, 10));
    EXPECT_EQ(state.band_x, 30);
    EXPECT_EQ(state.band_y, 10);
    EXPECT_EQ(canvas(window->画板1).pixel(30, 10), qRgb(0, 0, 0));
    EXPECT_EQ(canvas(window->画板1).pixel(31, 11), qRgb(255, 255, 255));
    // Two pixels in from the bottom-left corner, on the window's background rather than on a
    // control.
    const QPoint background(2, window->height() - 2);
    QTest::mouseMove(handle, background);
    EXPECT_EQ(state.band_x, -1);
    EXPECT_EQ(canvas(window->画板1).pixel(30, 10), qRgb(255, 255, 255));

    grab();
    window->图片框2->show();
    const QImage drawn = canvas(window->画板1);
    const QSize frame = window->外形框_框选->size();
    // A click at (20, 10): the cut from the frozen frame under the band.
    QTest::mouseMove(handle, canvas_at + QPoint(20, 10));
    const QImage with_band = canvas(window->画板1);
    // The click cuts the frozen frame again under the band at (20, 10), using the frame's size and
    // an empty stamp text.
    QTest::mouseClick(handle, Qt::LeftButton, {}, canvas_at + QPoint(20, 10));
    capture_state expected_state = state;
    const QImage expected = compose_photo(
        state.frozen_frame_image,
        recrop_corners({20, 10}, frame, window->画板1->size(), {1920, 1080}), expected_state, "");
    EXPECT_EQ(state.photo_image, expected);
    EXPECT_TRUE(window->图片框2->isHidden());
    // After the click the band is drawn again exactly as before it.
    EXPECT_EQ(canvas(window->画板1), with_band);  // the band drawn again where it was
    // Each move inverts the band's outline and nothing else; leaving for the window's own
    // background removes it.
    const QImage moved = canvas(window->画板1);
    // XOR with 0x00FFFFFF flips red, green and blue and keeps alpha. So the outline's corners are
    // inverted, while (21, 11), inside the outline, is not.
    EXPECT_EQ(moved.pixel(20, 10), drawn.pixel(20, 10) ^ 0x00FFFFFF);
    EXPECT_EQ(moved.pixel(20 + frame.width() - 1, 10 + frame.height() - 1),
              drawn.pixel(20 + frame.width() - 1, 10 + frame.height() - 1) ^ 0x00FFFFFF);
    EXPECT_EQ(moved.pixel(21, 11), drawn.pixel(21, 11));
    QTest::mouseMove(handle, background);
    EXPECT_EQ(state.band_x, -1);
    EXPECT_EQ(canvas(window->画板1), drawn);
}

// With 选择框1 ticked, the next record becomes current after a store.
TEST_F(capture_window_photo_test, the_store_files_the_photo_and_moves_on) {
    open();
    window->选择框1->setChecked(true);
    grab();
    window->sounds.stop();
    window->照片入库按钮->click();
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
    const fs::path path = photo_path("高一(1)班/1.jpg");
    QImageReader reader(QString::fromStdString(path.string()));
    const QImage filed = reader.read();
    EXPECT_EQ(filed.size(), QSize(300, 400));
    // 11811 dots per metre is 300 per inch (300 / 0.0254 ≈ 11811).
    EXPECT_EQ(filed.dotsPerMeterX(), 11811);
    EXPECT_EQ(filed.dotsPerMeterY(), 11811);
    EXPECT_FALSE(window->图片框2->isHidden());
    EXPECT_TRUE(window->sounds.playing());
    // The canvas no longer shows the photo, only the prompt to grab.
    const QImage shown = canvas(window->画板2);
    // Corner and centre read white once the stored photo has left the canvas.
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(140, 190), qRgb(255, 255, 255));
    EXPECT_NE(shown.copy(50, 50, 60, 30), QImage(60, 30, shown.format()).copy());
    // On to the next record, whose photo box shows nothing filed yet.
    EXPECT_EQ(current_row(), 1);
    EXPECT_TRUE(window->图片框1->pixmap().isNull());

    // Stored again, at the last row: the photo filed under each record, the row kept.
    window->下一记录按钮->click();
    // At the last row a store keeps the row. Going back twice then shows the first record's filed
    // photo.
    window->照片入库按钮->click();
    EXPECT_EQ(current_row(), 2);
    EXPECT_TRUE(fs::exists(photo_path("高一(1)班/3.jpg")));
    window->上一记录按钮->click();
    window->上一记录按钮->click();
    EXPECT_EQ(window->图片框1->pixmap().size(), QSize(300, 400));
}

// Without overwrite, a second store of the same record is refused: the file is unchanged, no sound
// plays and 图片框2 stays hidden. With overwrite ticked the file is replaced, and index 3 compresses
// more, so the new file is smaller.
TEST_F(capture_window_photo_test, an_existing_photo_is_kept_unless_overwrite_is_ticked) {
    open();
    grab();
    window->照片入库按钮->click();
    const std::string first = read_file_bytes(photo_path("高一(1)班/1.jpg"));
    window->sounds.stop();
    window->组合框_照片压缩->setCurrentIndex(3);
    window->照片入库按钮->click();
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{"提示： 文件已经存在，而且你没有勾选‘覆盖库中原有文件’！"}));
    EXPECT_TRUE(window->图片框2->isHidden());
    EXPECT_EQ(read_file_bytes(photo_path("高一(1)班/1.jpg")), first);
    EXPECT_FALSE(window->sounds.playing());

    // Ticked: replaced, here with the strongest compression.
    window->是否覆盖选择框->setChecked(true);
    window->照片入库按钮->click();
    EXPECT_LT(read_file_bytes(photo_path("高一(1)班/1.jpg")).size(), first.size());
    EXPECT_FALSE(window->图片框2->isHidden());
}

// With no 班级 in the display the photo has no sub-folder, and its name joins display1 and display2
// as 1_张伟. The store makes the removed photo folder again.
TEST_F(capture_window_photo_test, a_photo_folder_removed_while_the_window_is_open_is_made_again) {
    configure("display1=序号\r\ndisplay2=姓名\r\n");  // no sub-folder
    open();
    grab();
    fs::remove_all(folder / "photo");
    window->照片入库按钮->click();
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
    EXPECT_TRUE(fs::is_regular_file(photo_path("1_张伟.jpg")));
    EXPECT_FALSE(window->图片框2->isHidden());
}

// Files of this process may not grow beyond that many bytes while it lives, as on a full disk.
class file_size_limit {
  public:
    // Only the soft limit is lowered, so the destructor can raise it back. SIGXFSZ is ignored
    // first, so a write past the limit fails with EFBIG instead of ending the process.
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the signal returns to its default, so no write in between can
    // end the process.
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_DFL);
    }

  private:
    rlimit saved_{};
};

// A store with no grab is refused first. Then, under a 1000-byte file limit, the JPEG cannot be
// written. The store gives one message and one log line, keeps the old file byte for byte, leaves
// no extra file, and leaves the row, the sound and the canvas as they were.
TEST_F(capture_window_photo_test, a_failed_save_is_told_and_passes_for_nothing) {
    open();
    window->选择框1->setChecked(true);
    window->是否覆盖选择框->setChecked(true);
    fs::create_directories(photo_path("高一(1)班"));
    write_file_bytes(photo_path("高一(1)班/1.jpg"), "the photo filed before");
    // Nothing grabbed yet.
    window->照片入库按钮->click();
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{"提示： 照片没有入库！原因：还没有采集照片，请先‘开始采像’。"}));
    grab();
    window->sounds.stop();
    const QImage shown = canvas(window->画板2);
    const log_capture log;
    {
        // Scoped so the limit ends before the checks read any file.
        const file_size_limit full_disk(1000);
        window->照片入库按钮->click();
    }
    expect_store_failure(log, photo_path("高一(1)班/1.jpg"), "文件太大，超出了允许的大小。", EFBIG);
    EXPECT_EQ(read_file_bytes(photo_path("高一(1)班/1.jpg")), "the photo filed before");
    // Exactly one entry, so the failed write left no partial or temporary file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(photo_path("高一(1)班")), {}), 1);
    EXPECT_TRUE(window->图片框2->isHidden());
    EXPECT_EQ(current_row(), 0);
    EXPECT_FALSE(window->sounds.playing());
    EXPECT_EQ(canvas(window->画板2), shown);  // the photo still there to store again
}

// A plain file carries the class folder's name. The store fails with ENOTDIR, names that path and
// leaves the file as it was.
TEST_F(capture_window_photo_test, a_file_where_the_class_folder_should_be_is_named_in_chinese) {
    fs::create_directories(photo_path(""));
    write_file_bytes(photo_path("高一(1)班"), "not a folder");
    open();
    grab();
    const log_capture log;
    window->照片入库按钮->click();
    expect_store_failure(log, photo_path("高一(1)班"), "那里是一个文件，不是文件夹。", ENOTDIR);
    EXPECT_EQ(read_file_bytes(photo_path("高一(1)班")), "not a folder");
    EXPECT_TRUE(window->图片框2->isHidden());
}

TEST_F(capture_window_photo_test, the_compression_choice_is_written_and_high_ones_warned) {
    open();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it. The saved value is then read back, or none if the key is absent.
    const auto choose = [&](int index) {
        prompts.script.log.clear();
        window->组合框_照片压缩->setCurrentIndex(index);
        emit window->组合框_照片压缩->activated(index);
        return read_ini_value(folder / "tavrosin.ini", "photo", "照片压缩选中项", "none");
    };
    // Index 1 brings no warning, index 2 does, and 0 again does not; the last choice also lands in
    // state.
    EXPECT_EQ(choose(1), "1");
    EXPECT_TRUE(prompts.script.log.empty());
    EXPECT_EQ(choose(2), "2");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"友情提醒： 你选择的压缩率是不是太高了，影响质量不？"}));
    EXPECT_EQ(choose(0), "0");
    EXPECT_TRUE(prompts.script.log.empty());
    EXPECT_EQ(state.compression_choice, 0);

    // A file that cannot be written: the operator is told, then warned as ever.
    fs::remove(folder / "tavrosin.ini");
    // With a directory in the file's place the write fails. The operator is told first, and the
    // warning for index 3 follows as before.
    fs::create_directory(folder / "tavrosin.ini");
    choose(3);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "友情提醒： 压缩率的选择没能存入配置文件，下次启动时不再是它！"
                  "原因：无法写入“" +
                      (folder / "tavrosin.ini").string() + "”，那里是一个文件夹，不是文件。",
                  "友情提醒： 你选择的压缩率是不是太高了，影响质量不？"}));
}

}  // namespace
