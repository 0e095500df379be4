/*
 * Drives the capture window through its widgets and checks what it shows, what it writes into the
 * shared state and what it asks through prompts. The fixture sets how many test cameras the device
 * search finds (cameras), writes configuration lines and opens the window for the V or A edition.
 * Form values start fresh on every opening, while values kept in state, such as preview_on and
 * video_height, carry into the next one. Modal dialogs that the window opens run their own event
 * loops, so dialog_answers polls for them on a timer, answers each with a queued step or rejects
 * it, and records its title. Prompts are recorded in prompts.script rather than shown.
 */
#include "capture/window/capture_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <deque>
#include <functional>

#include "capture/device/avcap_device.h"
#include "capture/device/device_dialogs.h"
#include "capture/device/videocapx_device.h"
#include "capture/window/selection_frame_widget.h"
#include "capture_window_fixture.h"
#include "platform/control_registration.h"
#include "widgets/windows.h"

namespace {

// Title and text of the no-device prompt, which several tests expect as the first prompt.
const std::string no_device_title = "友情提醒！";
const std::string no_device_text = "视频设备没有打开，或者无视频设备！";

// Layout helpers give left, top, width and height; this turns them into a QRect so they compare
// directly with widget geometry.
QRect rect(const control_rect& r) { return {r.left, r.top, r.width, r.height}; }

}  // namespace
// Kept in Qt's namespace so that googletest finds these overloads by argument-dependent lookup and
// prints rectangles and sizes readably in failures.
QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }
QT_END_NAMESPACE
namespace {

// Answers the modal dialogs that the capture control shows, each with the next step given (or
// cancels it), and keeps their titles.
class dialog_answers {
  public:
    // Fires every 10 ms, including inside a dialog's modal loop, which is the only time a shown
    // modal dialog can be answered from the test.
    dialog_answers() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    // Steps are used front first, one per dialog; a dialog that comes while the queue is empty is
    // rejected.
    std::deque<std::function<void(QDialog&)>> steps;
    // Titles of every dialog answered or rejected, in order.
    QStringList seen;

  private:
    void answer() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The capture window is itself a modal dialog, and a dialog that is already hiding could
        // otherwise be answered twice.
        if (!dialog || qobject_cast<capture_window*>(dialog) || !dialog->isVisible()) return;
        seen << dialog->windowTitle();
        if (steps.empty()) {
            dialog->reject();
            return;
        }
        // The step leaves the queue before it runs, so a timer tick during the step's own event
        // processing cannot run it again.
        const auto step = std::move(steps.front());
        steps.pop_front();
        step(*dialog);
    }
    QTimer timer_;
};

// A format dialog step: choose the size and confirm.
std::function<void(QDialog&)> choose_format(int width, int height) {
    return [=](QDialog& dialog) {
        // The cast assumes the dialog is the format dialog: this step may only be queued for a
        // format button click.
        QComboBox* sizes = static_cast<video_format_dialog&>(dialog).sizes();
        const int index = sizes->findText(QStringLiteral("%1 × %2").arg(width).arg(height));
        // A failing ASSERT leaves only this lambda; the dialog is then neither accepted nor
        // rejected by the step.
        ASSERT_GE(index, 0) << width << "x" << height;
        sizes->setCurrentIndex(index);
        dialog.accept();
    };
}

// The search and display lines become the form's captions: display1, display3 and display4 put 序号,
// 班级 and 姓名 in boxes 1, 3 and 4, and searchname1=姓名 gives the radio text 按姓名查, while the empty
// searchname2 gives 按查.
class capture_window_test : public capture_window_fixture {
  protected:
    capture_window_test() {
        search_lines = "searchname1=姓名\r\nsearchname2=\r\n";
        display_lines = "display1=序号\r\ndisplay3=班级\r\ndisplay4=姓名\r\n";
    }
    void SetUp() override {
        capture_window_fixture::SetUp();
        // Three test cameras, all reporting 1920 x 1080.
        cameras(3);
    }
    // Valid only in the V edition; in the A edition the device is an avcap_device, the cast gives
    // null and the dereference fails.
    videocapx_device& control() { return *qobject_cast<videocapx_device*>(window->视频设备); }
    avcap_device& avcap() { return *qobject_cast<avcap_device*>(window->视频设备); }
    QStringList device_items() const {
        QStringList items;
        for (int i = 0; i < window->组合框->count(); ++i) items << window->组合框->itemText(i);
        return items;
    }

    // A member, so every test of this fixture answers dialogs from the moment it is constructed.
    dialog_answers dialogs;
};

}  // namespace

TEST_F(capture_window_test, form_start_states) {
    state.record_filter = "where 序号 < 0";  // no record to show in the boxes
    open();
    EXPECT_EQ(window->搜索按钮->text(), QStringLiteral("搜索视频设备"));
    EXPECT_EQ(window->标签70->text(), QStringLiteral("当前视频设备："));
    EXPECT_EQ(window->视频格式按钮->text(), QStringLiteral("设置视频格式"));
    EXPECT_EQ(window->按钮_调整视频设备->text(), QStringLiteral("调整视频设备"));
    EXPECT_EQ(window->按钮_其它设置->text(), QStringLiteral("其它设置"));
    EXPECT_EQ(window->按钮_字体设置->text(), QStringLiteral("设置照片字体"));
    const QStringList compressions{"照片不大压缩", "照片普通压缩", "照片压缩率高", "照片压缩严重"};
    const int compression_values[] = {8, 4, 2, 1};
    ASSERT_EQ(window->组合框_照片压缩->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(window->组合框_照片压缩->itemText(i), compressions[i]);
        EXPECT_EQ(window->组合框_照片压缩->itemData(i).toInt(), compression_values[i]);
    }
    EXPECT_EQ(window->标签_hot1->text(), QStringLiteral("以"));
    EXPECT_EQ(window->编辑框_热键->text(), QStringLiteral(" "));
    EXPECT_EQ(window->标签_hot2->text(), QStringLiteral("做入库热键"));
    // Which of the ten record boxes take input, in box order.
    const bool editable[10] = {false, false, false, true, false, true, true, false, true, true};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(window->编辑框[i]->isEnabled(), editable[i]) << "编辑框" << i + 1;
        EXPECT_EQ(window->编辑框[i]->text(), QString());
    }
    EXPECT_EQ(window->视频设备->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->外形框_框选->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(window->滑块条1->minimum(), 1);
    EXPECT_EQ(window->滑块条1->maximum(), 100);
    EXPECT_EQ(window->滑块条1->value(), 80);
    EXPECT_EQ(window->预览按钮->text(), QStringLiteral("预览开关"));
    EXPECT_EQ(window->开始采像按钮->text(), QStringLiteral("开始采像"));
    EXPECT_EQ(window->标签60->text(),
              QStringLiteral("在本框内移动鼠标，框住内容，再单击可确定采集内容。"));
    EXPECT_TRUE(window->图片框2->isHidden());
    // Hidden at start, yet it already holds a 50 x 45 picture.
    EXPECT_EQ(window->图片框2->pixmap().size(), QSize(50, 45));
    EXPECT_EQ(window->是否覆盖选择框->text(), QStringLiteral("覆盖库中原有图片"));
    EXPECT_EQ(window->选择框1->text(), QStringLiteral("入库后自动移到下一条"));
    EXPECT_FALSE(window->是否覆盖选择框->isChecked());
    EXPECT_FALSE(window->选择框1->isChecked());
    EXPECT_EQ(window->图片框1->parentWidget(), window->分组框_单个记录);
    EXPECT_EQ(window->上一记录按钮->text(), QStringLiteral("上一记录"));
    EXPECT_EQ(window->下一记录按钮->text(), QStringLiteral("下一记录"));
    EXPECT_TRUE(window->标签_标记字段->isHidden());
    EXPECT_EQ(window->选择框_是否排序->text(), QStringLiteral("单击列表框表头排序"));
    EXPECT_FALSE(window->选择框_是否排序->isChecked());
    const QStringList sorts{"0-数字型排序", "1-文本型排序", "2-日期型排序", "3-其它类型"};
    ASSERT_EQ(window->组合框_排序类型->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(window->组合框_排序类型->itemText(i), sorts[i]);
        EXPECT_EQ(window->组合框_排序类型->itemData(i).toInt(), i);
    }
    // Text sort (index 1) is preselected.
    EXPECT_EQ(window->组合框_排序类型->currentIndex(), 1);
    EXPECT_EQ(window->按钮_导出列表->text(), QStringLiteral("列表数据导出"));
    EXPECT_EQ(window->查询编辑框->parentWidget(), window->分组框_搜索);
    EXPECT_EQ(window->查询按钮->text(), QStringLiteral("开始查询"));
    EXPECT_TRUE(window->单选框4->isChecked());
    EXPECT_TRUE(window->声母查询选择框->isChecked());
    EXPECT_EQ(window->声母查询选择框->text(), QStringLiteral("使用声母动态查询"));
    EXPECT_FALSE(window->精确查找选择框->isChecked());
    EXPECT_EQ(window->精确查找选择框->text(), QStringLiteral("精确查找"));
    EXPECT_FALSE(window->数值处理选择框->isChecked());
    EXPECT_EQ(window->数值处理选择框->text(), QStringLiteral("该数据在库中是数值型的"));
    EXPECT_TRUE(window->列表框1->isHidden());
    // Controls that no layout rule moves stand where the design puts them.
    EXPECT_EQ(window->搜索按钮->geometry(), QRect(6, 4, 88, 30));
    EXPECT_EQ(window->查询按钮->geometry(), QRect(46, 49, 104, 24));
    EXPECT_EQ(window->标签[9]->geometry(), QRect(725, 69, 40, 16));
}

TEST_F(capture_window_test, creation_steps_on_the_sample_workbook) {
    // A valid choice is kept: index 2 is preselected in the compression box.
    state.compression_choice = 2;
    open();
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
    EXPECT_EQ(window->照片入库按钮->text(), QStringLiteral("照片入库(空格)"));
    EXPECT_EQ(window->单选框4->text(), QStringLiteral("按姓名查"));
    EXPECT_EQ(window->单选框5->text(), QStringLiteral("按查"));
    EXPECT_EQ(window->单选框6->text(), QStringLiteral("按未设置查"));
    EXPECT_EQ(window->组合框_照片压缩->currentIndex(), 2);
    const QStringList captions{"序号", "", "班级", "姓名", "", "", "", "", "", ""};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(window->标签[i]->text(), captions[i]);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "photo"));
    EXPECT_EQ(state.photo_folder, (folder / "photo").string());

    // Ten caption columns plus one more with no header, all 105 wide.
    ASSERT_EQ(window->list->model()->columnCount(), 11);
    EXPECT_EQ(state.list_column_counter, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(window->list->model()->headerData(i, Qt::Horizontal),
                  i < 10 ? captions[i] : QString());
        EXPECT_EQ(window->list->columnWidth(i), 105);
    }

    EXPECT_EQ(window->list->model()->rowCount(), 30);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("9.41Trevant版-V版－－符合记录的条件有：30个。"));

    EXPECT_EQ(state.stamp_style.font.size, 11);  // the capture program's default
    EXPECT_EQ(state.stamp_style.font.name, "宋体");
    EXPECT_EQ(state.stamp_style.opaque_background, 0);
    EXPECT_EQ(state.band_x, -1);
    EXPECT_EQ(state.band_y, -1);

    // Three test patterns: listed, the first open with its preview, the window laid out for it.
    EXPECT_EQ(device_items(), (QStringList{"1. 测试图案 1 (videotestsrc smpte)",
                                           "2. 测试图案 2 (videotestsrc checkers-8)",
                                           "3. 测试图案 3 (videotestsrc colors)"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(window->组合框->itemData(i).toInt(), i);
    EXPECT_EQ(window->组合框->currentIndex(), 0);
    EXPECT_EQ(control().VideoDeviceIndex(), 0);
    EXPECT_TRUE(control().Connected());
    EXPECT_TRUE(control().Preview());
    // The control previews while preview_on stays 0; the first press of the preview button writes
    // 1 (see the preview-switch test).
    EXPECT_EQ(state.preview_on, 0);
    // The check takes the device's aspect ratio, and the window is laid out again for it: a
    // preview of the configured 320 x 240 would show the 16:9 frame stretched, and the frame over
    // it would cut a stretched photo.
    EXPECT_EQ(state.capture_width, 1920);
    EXPECT_EQ(state.capture_height, 1080);
    EXPECT_EQ(state.video_height, 180);
    capture_window_geometry expected = capture_window_design_v;
    // The expected geometry comes from the V design, laid out again for the 320 x 180 preview.
    lay_out_capture_window(expected, {320, 180, 300, 400, 80});
    EXPECT_EQ(window->视频设备->geometry(), rect(expected.视频设备));
    EXPECT_EQ(window->画板2->geometry(), rect(expected.画板2));
    EXPECT_EQ(window->list->geometry(), rect(expected.list));
    EXPECT_EQ(window->外形框_框选->geometry(), rect(expected.外形框_框选));
    EXPECT_EQ(window->size(), QSize(expected.window.width, expected.window.height));
}

// An out-of-range compression choice of 5 falls back to 0, and the configured stamp colours and
// font size are read in.
TEST_F(capture_window_test, stamp_background_and_compression_out_of_range) {
    configure("照片文本背景颜色=0\r\n照片字体颜色=255\r\n照片字体大小=13\r\n");
    state.compression_choice = 5;
    open();
    EXPECT_EQ(state.compression_choice, 0);
    EXPECT_EQ(window->组合框_照片压缩->currentIndex(), 0);
    // A background colour in the configuration turns the opaque background on.
    EXPECT_EQ(state.stamp_style.opaque_background, 1);
    EXPECT_EQ(state.stamp_style.back_color, 0);
    EXPECT_EQ(state.stamp_style.text_color, 255);
    EXPECT_EQ(state.stamp_style.font.size, 13);
}

TEST_F(capture_window_test, every_opening_starts_from_the_form_and_program_values_carry_over) {
    open();
    window->编辑框_热键->setText(QStringLiteral("a"));
    window->滑块条1->setValue(50);
    window->精确查找选择框->setChecked(true);
    window->预览按钮->click();
    // The height a 352 x 288 device leaves: 320 × 288 / 352 = 261.8, stored as 261.
    state.video_height = 261;  // as a device of 352 x 288 would leave it
    delete window;

    cameras(0);
    open();
    EXPECT_EQ(window->编辑框_热键->text(), QStringLiteral(" "));
    EXPECT_EQ(window->照片入库按钮->text(), QStringLiteral("照片入库(空格)"));
    EXPECT_EQ(window->滑块条1->value(), 80);
    EXPECT_FALSE(window->精确查找选择框->isChecked());
    EXPECT_EQ(window->组合框->count(), 0);
    // One press in the last opening turned preview_on from 0 to 1, and state keeps it.
    EXPECT_EQ(state.preview_on, 1);
    // With no device the layout keeps the height the last device gave.
    EXPECT_EQ(window->视频设备->geometry(), QRect(9, 91, 320, 261));
}

// With no device the capture size stays 0, smaller than the photo, so both size warnings follow
// the no-device prompt.
TEST_F(capture_window_test, no_device_messages) {
    cameras(0);
    open();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  no_device_title + " " + no_device_text,
                  "严重警告！ 如果视频设备已经打开而出现此提醒，请把视频设备的分辨率调大一些！",
                  "严重警告！ 如果视频设备已经打开而出现此提醒，请把视频分辨率再调大一些！"}));
    EXPECT_EQ(prompts.script.log[0].buttons, prompt_buttons::ok);
    EXPECT_EQ(window->组合框->count(), 0);
    EXPECT_EQ(window->组合框->currentIndex(), -1);
    EXPECT_EQ(state.capture_width, 0);
    // 240 is the configured 320 x 240 preview height, kept when no device reports a size.
    EXPECT_EQ(state.video_height, 240);
    // The layout ran before the check: the configured preview.
    EXPECT_EQ(window->视频设备->geometry(), QRect(9, 91, 320, 240));

    prompts.script.log.clear();
    window->预览按钮->click();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"提示！ 没有视频设备或当前没使用它，请先‘搜索视频设备’"}));
    EXPECT_EQ(state.preview_on, 0);

    prompts.script.log.clear();
    window->搜索按钮->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{no_device_title + " " + no_device_text}));
}

// Return in the query box and Enter in a record box press no default button, and Escape leaves the
// window open.
TEST_F(capture_window_test, enter_clicks_no_button_and_escape_does_not_close) {
    cameras(0);
    open_shown();
    prompts.script.log.clear();
    window->查询编辑框->setFocus();
    QTest::keyClick(window->查询编辑框, Qt::Key_Return);
    QTest::keyClick(window->编辑框[3], Qt::Key_Enter);
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
    QTest::keyClick(window->查询编辑框, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

// A control without a record finds no device; when the search window's registration timed out
// waiting for the registry's lock, the operator is told that rather than that there is no camera.
// A record there (left by another run) opens the camera whatever the registration met.
TEST_F(capture_window_test, an_unregistered_control_reports_no_device_or_the_timeout) {
    // The lock's path and the 30-second wait both appear in the timeout message.
    const std::string lock = (folder / "config/tavrosin/controls.ini.lock").string();
    const std::string timed_out_text =
        "视频设备控件没有登记上，这次打不开视频设备：等候登记锁 " + lock +
        " 已经 30 秒，别的程序一直占着它（超时）。请关闭本程序，稍后再打开。";
    const struct {
        bool recorded, timed_out;
        // recorded: a control record exists before opening; timed_out: the search window's
        // registration gave up on the lock.
        std::string first_message;  // empty: none, the cameras listed
    } cases[] = {
        {false, false, no_device_text},
        {false, true, timed_out_text},
        {true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_message);
        if (c.recorded)
            register_control(v_edition.control_class_id, folder / "mereth.txt");
        else
            unregister_control(v_edition.control_class_id, folder / "mereth.txt");
        state.control_registration_timed_out = c.timed_out;
        prompts.script.log.clear();
        open();
        if (c.first_message.empty()) {
            EXPECT_TRUE(prompts.script.log.empty()) << messages().front();
        } else {
            ASSERT_FALSE(prompts.script.log.empty());
            EXPECT_EQ(prompts.script.log[0].title, no_device_title);
            EXPECT_EQ(prompts.script.log[0].text, c.first_message);
        }
        // Devices are listed exactly when a record exists, timed out or not.
        EXPECT_EQ(window->组合框->count() != 0, c.recorded);
        delete window;
    }
}

TEST_F(capture_window_test, choosing_a_device_and_the_preview_switch) {
    open();
    window->组合框->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted by hand as a user's pick would.
    emit window->组合框->activated(2);
    EXPECT_EQ(control().VideoDeviceIndex(), 2);
    EXPECT_TRUE(control().Connected());
    EXPECT_TRUE(control().Preview());
    EXPECT_EQ(state.preview_on, 0);

    // The first press writes the preview on, leaving it running; the second stops it.
    window->预览按钮->click();
    EXPECT_EQ(state.preview_on, 1);
    EXPECT_TRUE(control().Preview());
    window->预览按钮->click();
    EXPECT_EQ(state.preview_on, 0);
    EXPECT_FALSE(control().Preview());
    window->预览按钮->click();
    EXPECT_TRUE(control().Preview());

    // A new search opens device 0 again.
    window->搜索按钮->click();
    EXPECT_EQ(window->组合框->count(), 3);
    EXPECT_EQ(window->组合框->currentIndex(), 0);
    EXPECT_EQ(control().VideoDeviceIndex(), 0);
    EXPECT_TRUE(prompts.script.log.empty());

    // A search that finds no device leaves the list as it was.
    cameras(0);
    window->搜索按钮->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{no_device_title + " " + no_device_text}));
    EXPECT_EQ(window->组合框->count(), 3);
}

TEST_F(capture_window_test,
       a_photo_larger_than_the_capture_size_warns_and_shows_the_format_dialog) {
    // A 5000 x 5000 photo exceeds the camera's 1920 x 1080, so both warnings come and the format
    // dialog opens; with no steps queued it is rejected.
    configure("photo_width=5000\r\nphoto_height=5000\r\n");
    open();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "严重警告！ 如果视频设备已经打开而出现此提醒，请把视频设备的分辨率调大一些！",
                  "严重警告！ 如果视频设备已经打开而出现此提醒，请把视频分辨率再调大一些！"}));
    EXPECT_EQ(dialogs.seen, QStringList{"视频格式"});
    EXPECT_EQ(window->组合框->count(), 3);  // the window opens all the same
}

TEST_F(capture_window_test, a_passing_format_change_lays_the_window_out_anew) {
    configure("photo_width=150\r\nphoto_height=200\r\n");
    open();
    // Laid out for the camera's 16:9, the rows under the video below the photo column.
    EXPECT_EQ(window->size(), QSize(923, 690));

    // 352 x 288 gives a 261-high preview, and the 3:4 frame of 156 x 208 matches the 150 x 200
    // photo.
    dialogs.steps.push_back(choose_format(352, 288));
    window->视频格式按钮->click();
    EXPECT_EQ(state.capture_width, 352);
    EXPECT_EQ(state.video_height, 261);
    EXPECT_EQ(window->视频设备->geometry(), QRect(9, 91, 320, 261));
    EXPECT_EQ(window->滑块条1->y(), 354);
    EXPECT_EQ(window->外形框_框选->geometry(), QRect(91, 117, 156, 208));
    EXPECT_EQ(window->size(), QSize(923, 711));

    // Too small for the photo: the warning, and the layout stays.
    dialogs.steps.push_back(choose_format(320, 240));
    configure("photo_width=640\r\nphoto_height=480\r\n");
    window->视频格式按钮->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{"严重警告！ 如果视频设备已经打开而出现此提醒，"
                                                    "请把视频分辨率再调大一些！"}));
    EXPECT_EQ(state.capture_width, 320);
    EXPECT_EQ(state.video_height, 240);
    EXPECT_EQ(window->size(), QSize(923, 711));
    EXPECT_EQ(dialogs.seen, (QStringList{"视频格式", "视频格式"}));
}

// The A edition uses its own design coordinates for these controls.
TEST_F(capture_window_test, a_edition_places_its_form_by_its_own_design) {
    open(a_edition);
    EXPECT_EQ(window->搜索按钮->geometry(), QRect(4, 4, 88, 30));
    EXPECT_EQ(window->编辑框_热键->geometry(), QRect(791, 8, 28, 20));
    EXPECT_EQ(window->预览按钮->geometry().left(), 31);
    EXPECT_EQ(window->list->geometry().left(), 200);
    EXPECT_EQ(window->分组框_搜索->geometry().left(), 6);
    EXPECT_EQ(window->组合框->count(), 3);
}

TEST_F(capture_window_test, a_edition_lists_chooses_and_previews_on_its_avcap_control) {
    open(a_edition);
    ASSERT_TRUE(qobject_cast<avcap_device*>(window->视频设备));
    EXPECT_EQ(window->视频设备->geometry(), QRect(9, 91, 320, 180));
    EXPECT_EQ(device_items(), (QStringList{"1. 测试图案 1 (videotestsrc smpte)",
                                           "2. 测试图案 2 (videotestsrc checkers-8)",
                                           "3. 测试图案 3 (videotestsrc colors)"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(window->组合框->itemData(i).toInt(), i);
    EXPECT_EQ(window->组合框->currentIndex(), 0);
    // CurVCD is the open device's index, as itemData gives it.
    EXPECT_EQ(avcap().CurVCD(), 0);
    EXPECT_EQ(avcap().PlayState(), avcap_device::Plaing);
    EXPECT_EQ(state.preview_on, 0);
    EXPECT_EQ(state.capture_width, 1920);
    EXPECT_EQ(state.video_height, 180);
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();

    window->组合框->setCurrentIndex(2);
    emit window->组合框->activated(2);
    EXPECT_EQ(avcap().CurVCD(), 2);
    EXPECT_EQ(avcap().PlayState(), avcap_device::Plaing);

    // The first press writes Plaing, leaving the video running; the second stops it.
    const long after_press[] = {avcap_device::Plaing, avcap_device::Stopped, avcap_device::Plaing};
    for (int press = 0; press < 3; ++press) {
        window->预览按钮->click();
        EXPECT_EQ(state.preview_on, press % 2 == 0 ? 1 : 0) << press;
        EXPECT_EQ(avcap().PlayState(), after_press[press]) << press;
    }

    window->搜索按钮->click();
    EXPECT_EQ(window->组合框->currentIndex(), 0);
    EXPECT_EQ(avcap().CurVCD(), 0);
    cameras(0);
    window->搜索按钮->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{no_device_title + " " + no_device_text}));
    EXPECT_EQ(window->组合框->count(), 3);
}

TEST_F(capture_window_test, a_edition_dialog_buttons_and_its_own_warning) {
    configure("photo_width=150\r\nphoto_height=200\r\n");
    open(a_edition);
    // With no steps queued each dialog is rejected; the other-settings button shows two dialogs in
    // turn.
    window->按钮_调整视频设备->click();
    EXPECT_EQ(dialogs.seen, QStringList{"视频源设置"});
    window->按钮_其它设置->click();
    EXPECT_EQ(dialogs.seen, (QStringList{"视频源设置", "AVI 合成", "其它设置"}));

    dialogs.steps.push_back(choose_format(352, 288));
    window->视频格式按钮->click();
    EXPECT_EQ(avcap().VideoWidth(), 352);
    EXPECT_EQ(window->视频设备->geometry(), QRect(9, 91, 320, 261));
    EXPECT_TRUE(prompts.script.log.empty()) << messages().front();

    dialogs.steps.push_back(choose_format(320, 240));
    configure("photo_width=640\r\nphoto_height=480\r\n");
    window->视频格式按钮->click();
    // The A edition has its own wording for the too-small warning.
    EXPECT_EQ(messages(), (std::vector<std::string>{"严重警告！ 如果视频设备已经打开而出现此提醒，"
                                                    "请把视频分辨率分辨率再调大一些！"}));
    EXPECT_EQ(prompts.script.log[0].buttons, prompt_buttons::ok);
    // The warning case keeps the 261 layout from the previous format.
    EXPECT_EQ(window->视频设备->geometry(), QRect(9, 91, 320, 261));  // not laid out again
}

TEST_F(capture_window_test, a_edition_without_a_device) {
    cameras(0);
    open(a_edition);
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{
            no_device_title + " " + no_device_text,
            "严重警告！ 如果视频设备已经打开而出现此提醒，请把视频设备的分辨率调大一些！",
            "严重警告！ 如果视频设备已经打开而出现此提醒，请把视频分辨率分辨率再调大一些！"}));
    // With no device the avcap control has no current device (-1) and stays stopped.
    EXPECT_EQ(avcap().CurVCD(), -1);
    EXPECT_EQ(avcap().PlayState(), avcap_device::Stopped);
    prompts.script.log.clear();
    window->预览按钮->click();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"提示！ 没有视频设备或当前没使用它，请先‘搜索视频设备’"}));
    EXPECT_EQ(state.preview_on, 0);
}

// The slider value scales the frame over the video for a 300 x 400 photo, as size_selection_frame
// computes it.
TEST_F(capture_window_test, slider_sizes_the_frame_and_its_release_refreshes_the_see_through) {
    open_shown();
    ASSERT_EQ(window->外形框_框选->transparent_colour(), selection_frame_widget::black);
    const QRect video = window->视频设备->geometry();
    window->滑块条1->setValue(50);
    control_rect expected{};
    size_selection_frame(expected, {video.x(), video.y(), video.width(), video.height()}, 50, 300,
                         400);
    EXPECT_EQ(window->外形框_框选->geometry(), rect(expected));

    QWidget* slider = window->滑块条1;
    // A real click on the slider's centre, so the release reaches the window as the operator's
    // would.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      slider->mapTo(window, slider->rect().center()));
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].title, "友情提醒:");
    EXPECT_EQ(prompts.script.log[0].text,
              "如果中间的方框中有黑色区块，请单击黑处即可全部透明！定位框可以拖动！");
    // Right after the release the see-through is off and the mask empty; within two seconds it
    // comes back over the frame's new size.
    EXPECT_EQ(window->外形框_框选->transparent_colour(), selection_frame_widget::no_colour);
    EXPECT_TRUE(window->外形框_框选->mask().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(window->外形框_框选->transparent_colour(),
                              selection_frame_widget::black, 2000);
    // See-through over the frame's present size.
    const QRect frame = window->外形框_框选->rect();
    EXPECT_TRUE(window->外形框_框选->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->外形框_框选->mask().contains(frame.bottomRight()));
    // The mask covers the frame's outline from corner to corner but leaves its centre out.
    EXPECT_FALSE(window->外形框_框选->mask().contains(frame.center()));
}

TEST_F(capture_window_test, a_press_on_the_frame_outline_refreshes_the_see_through) {
    open_shown();
    // A point on the frame's top edge, 10 px right of its corner.
    const QPoint outline = window->外形框_框选->geometry().topLeft() + QPoint(10, 0);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, outline);
    EXPECT_EQ(window->外形框_框选->transparent_colour(), selection_frame_widget::no_colour);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, outline);
    QTRY_COMPARE_WITH_TIMEOUT(window->外形框_框选->transparent_colour(),
                              selection_frame_widget::black, 2000);
}

TEST_F(capture_window_test, dragging_on_the_video_moves_the_frame) {
    open_shown();
    QWindow* handle = window->windowHandle();
    const QRect video = window->视频设备->geometry();
    const QRect start = window->外形框_框选->geometry();
    // The starting frame keeps a 3:4 shape: 108 x 144.
    ASSERT_EQ(start, QRect(115, 109, 108, 144));

    // Pressed inside the frame: the press goes through to the video.
    QPoint mouse = start.center();
    // A press inside the frame leaves black see-through in place, so the press reaches the video
    // under it.
    QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
    EXPECT_EQ(window->外形框_框选->transparent_colour(), selection_frame_widget::black);
    QTest::mouseMove(handle, mouse + QPoint(20, -10));
    EXPECT_EQ(window->外形框_框选->geometry(), start.translated(20, -10));
    QTest::mouseMove(handle, mouse + QPoint(-30, 5));
    EXPECT_EQ(window->外形框_框选->geometry(), start.translated(-30, 5));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, mouse + QPoint(-30, 5));
    EXPECT_EQ(window->外形框_框选->geometry(), start.translated(-30, 5));  // within: stays

    // Moving without a button moves nothing.
    QTest::mouseMove(handle, mouse + QPoint(10, 10));
    EXPECT_EQ(window->外形框_框选->geometry(), start.translated(-30, 5));

    // Right edge onto the video's right edge: stays where dropped.
    const QRect at = window->外形框_框选->geometry();
    mouse = at.center();
    // Pixels left between the frame's right edge and the video's; a move of exactly that much
    // keeps it inside.
    const int to_edge = video.right() - at.right();
    QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
    QTest::mouseMove(handle, mouse + QPoint(to_edge, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, mouse + QPoint(to_edge, 0));
    EXPECT_EQ(window->外形框_框选->geometry().right(), video.right());
    EXPECT_EQ(window->外形框_框选->geometry().top(), at.top());

    // One pixel beyond: centred on both axes, its size kept.
    mouse = window->外形框_框选->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
    QTest::mouseMove(handle, mouse + QPoint(1, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, mouse + QPoint(1, 0));
    // One pixel past the video's edge and the release puts the frame back at the centred start.
    EXPECT_EQ(window->外形框_框选->geometry(), start);

    // Released above the video, outside it: the frame followed, then is centred again.
    mouse = start.center();
    QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
    const QPoint above(mouse.x(), video.top() - 60);
    QTest::mouseMove(handle, above);
    EXPECT_EQ(window->外形框_框选->geometry(), start.translated(0, above.y() - mouse.y()));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, above);
    EXPECT_EQ(window->外形框_框选->geometry(), start);

    // Released outside the window: the drag still ends there.
    QTest::mousePress(handle, Qt::LeftButton, {}, mouse);
    QTest::mouseMove(handle, QPoint(-40, mouse.y()));
    // The frame follows the mouse's movement: it moves by -40 - mouse.x() from its start while the
    // button is down.
    EXPECT_EQ(window->外形框_框选->x(), start.x() - 40 - mouse.x());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-40, mouse.y()));
    EXPECT_EQ(window->外形框_框选->geometry(), start);

    // A click without moving leaves the frame where it stands.
    QTest::mouseClick(handle, Qt::LeftButton, {}, start.topLeft() + QPoint(5, 5));
    EXPECT_EQ(window->外形框_框选->geometry(), start);
}

// Both editions' devices are made directly, without the window; up to 100 tries 20 ms apart wait
// for the first frame.
TEST_F(capture_window_test, the_grab_puts_the_full_size_frame_on_the_clipboard) {
    for (const edition* edition : {&v_edition, &a_edition}) {
        QGuiApplication::clipboard()->clear();
        QWidget parent;
        QComboBox device_list(&parent);
        const std::unique_ptr<capture_device> device =
            make_capture_device(*edition, false, &parent);
        device->search_devices(device_list);
        ASSERT_EQ(device->read_resolution().width, 1920) << edition->letter;
        QImage grabbed;
        for (int tries = 0; tries < 100 && grabbed.isNull(); ++tries) {
            QTest::qWait(20);  // until the first frame is there
            device->grab_frame_to_clipboard();
            grabbed = QGuiApplication::clipboard()->image();
        }
        EXPECT_EQ(grabbed.size(), QSize(1920, 1080)) << edition->letter;
    }
}

// Each example gives a photo size that cannot be made; the grab prompt and the store prompt must
// give the same reason.
TEST_F(capture_window_test, a_grab_that_makes_no_photo_says_why_and_so_does_the_store) {
    struct example {
        std::string photo_lines, reason;
        bool frame_frozen;
    };
    const example examples[] = {
        // Refused before the grab, without a pixel allocated.
        {"photo_width=100000\r\nphoto_height=100000\r\n",
         "照片尺寸 100000 x 100000 太大，做不成照片：每边最多 65500 像素，"
         "宽乘高最多 33554432 像素。请运行‘设置’程序改小照片的宽度和高度。",
         false},
        {"photo_width=0\r\nphoto_height=400\r\n",
         "照片尺寸 0 x 400 不对，做不成照片：宽和高都要大于 0。"
         "请运行‘设置’程序改正照片的宽度和高度。",
         false},
        // Grabbed, but the selection frame of a 1 x 1000 photo has no width to cut.
        {"photo_width=1\r\nphoto_height=1000\r\n",
         "采到的画面没能做成照片：定位框太小或不在视频上，或者内存不够。"
         "请调整定位框，再按‘开始采像’。",
         true},
    };
    // The prompt shown while the camera has not yet sent a frame; grabs are retried until another
    // answer comes.
    const std::string no_picture =
        "友情提醒： 没有采到图像，照片没有改变！原因：视频设备没有送来画面，"
        "请确认设备已打开并在预览，再按‘开始采像’。";
    for (const example& e : examples) {
        SCOPED_TRACE(e.photo_lines);
        configure(e.photo_lines);
        open_shown();  // a photo larger than the capture size: warned, the format dialog cancelled
        // Until the camera's first frame is there.
        for (int tries = 0; tries < 100 && (tries == 0 || messages() == std::vector{no_picture});
             ++tries) {
            if (tries > 0) QTest::qWait(20);
            prompts.script.log.clear();
            window->开始采像按钮->click();
        }
        EXPECT_EQ(
            messages(),
            (std::vector<std::string>{"友情提醒： 没有做成照片，照片没有改变！原因：" + e.reason}));
        // Only the third example, which gets as far as grabbing, leaves a frozen frame; none makes
        // a photo or plays a sound.
        EXPECT_EQ(state.frozen_frame_image.isNull(), !e.frame_frozen);
        EXPECT_TRUE(state.photo_image.isNull());
        EXPECT_FALSE(window->sounds.playing());

        // Not "no grab yet": the store says why there is no photo.
        prompts.script.log.clear();
        window->照片入库按钮->click();
        EXPECT_EQ(messages(), (std::vector<std::string>{"提示： 照片没有入库！原因：" + e.reason}));
        // No photo file is written for the first record.
        EXPECT_FALSE(std::filesystem::exists(photo_path("高一(1)班/1.jpg")));
        // Closes this example's window before the next one opens.
        close_all_windows();
    }
}

// The opener makes the window a child of the search window, window-modal, deleted on close; once
// deferred deletes are processed the guarded pointer becomes null.
TEST_F(capture_window_test, the_opener_shows_the_window_modal_and_returns) {
    QWidget search;
    search.show();
    open_capture_window(state, v_edition, suggestions, &search);
    auto* opened = search.findChild<capture_window*>();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(opened->testAttribute(Qt::WA_DeleteOnClose));
    QPointer<capture_window> watched(opened);
    opened->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watched);
}
