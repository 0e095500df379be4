/*
 * Checks how the capture configuration file tavrosin.ini is created and read: the default content
 * and when it is written, the database path rule, how numbers are parsed and bounded, how a
 * refused photo size is worded, and how the list columns are assembled. Tests write into a
 * temporary folder that the fixture makes the program folder, then read it back through
 * read_database_path and read_capture_settings into a fresh capture_state. The file holds GBK
 * bytes with CRLF line ends, so test content is converted from UTF-8 before it is written.
 */
#include "capture/core/configuration.h"

#include <gtest/gtest.h>

#include "capture/photo/photo_composition.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

namespace {

// The default content line by line, as the operator reads it.
const char* const default_lines[44] = {
    "[photo]",
    ";下面这些是照片设置，照片大小如果超过摄像头预览设备的大小（即video_width与video_"
    "height，一般为320x240），将会产生临时文件。可以在视频格式中设置较大的分辨率，这样照片效果好些"
    "。",
    "photo_width=300",
    "photo_height=400",
    ";下面是视频设备的宽高大小，长宽比为4：3，最大不超过560X420",
    "video_width=320",
    "video_height=240",
    ";下面是显示是否让照片上打上标记，以及打在哪儿。",
    "标记字段=",
    "照片标记距底端距离=30",
    "照片标记距左边距离=20",
    "照片字体大小=13",
    "照片字体颜色=0",
    "照片字体名称=宋体",
    "照片文本背景颜色=-16777216",
    "",
    "[database]",
    ";dbname为数据库名,不能带引号。支持excel类型及access类型文件。excel文件如有密码,"
    "尽量不要设置成一打开就要密码,而设置为修改时才要密码. "
    "扩展名为mdb时程序认为是access型的,其它扩展名均被认为是excel型的.",
    "dbname=例子.xls",
    "",
    "[search]",
    ";以下是在查询窗口中的查询项目，它们都是上面所定数据库中的字段",
    "searchname1=姓名",
    "searchname2=",
    "searchname3=",
    "",
    "[display]",
    ";以下是显示在采集窗口中的项目,它们都是数据库中的字段。",
    ";但是前两个字段中某一字段要为关键字段，display1与display2及display3在开始采集后，确保不再改动"
    "，否则找不到图片,如果“display=”,没有内容，则以display1为图片名称，否则图片名称为display1_"
    "display2.jpg形式",
    "display1=序号",
    "display2=",
    "display3=班级",
    "",
    ";display3的字段内容可以作分类文件夹，此处若为空，则照片就全部采集在photo文件夹下。",
    "",
    "",
    "display4=姓名",
    "display5=",
    "display6=",
    "display7=",
    "display8=",
    "display9=",
    "display10=",
    ";display1/display2/display10的内容显示在照片旁边,便于查看.",
};

// Points the program folder at a fresh temporary folder for each test, so the tavrosin.ini read
// and written here is the one in that folder.
class configuration_test : public ::testing::Test {
  protected:
    void SetUp() override { set_program_folder(folder.path()); }
    // Resets the program folder to an empty path so the setting does not outlive this test's
    // folder.
    void TearDown() override { set_program_folder({}); }
    void write_configuration(const std::string& utf8) {
        // The reader expects GBK bytes, as the default content shows, so UTF-8 test text is
        // converted before it is written.
        write_file_bytes(folder / "tavrosin.ini", *utf8_to_gbk(utf8));
    }
    capture_state read_all() {
        // Fills one fresh state from both readers; they are separate calls, and the database path
        // test calls only one.
        capture_state state;
        read_database_path(state);
        read_capture_settings(state);
        return state;
    }
    temporary_folder folder;
};

}  // namespace

TEST_F(configuration_test, default_content_is_the_44_lines_in_gbk_with_crlf) {
    std::string expected;
    // Each of the 44 lines, the blank ones and the last included, is converted to GBK and ends in
    // CRLF.
    for (const char* line : default_lines) expected += *utf8_to_gbk(line) + "\r\n";
    EXPECT_EQ(default_configuration(), expected);

    // Writing the default puts exactly those bytes into the program folder's tavrosin.ini.
    write_default_configuration();
    EXPECT_EQ(read_file_bytes(folder / "tavrosin.ini"), expected);
}

TEST_F(configuration_test, an_existing_file_even_empty_is_left_untouched) {
    // An empty file counts as present: the default is written only where no file exists, whatever
    // content is already there.
    for (const std::string content : {"", "[photo]\r\nphoto_width=1\r\n"}) {
        write_file_bytes(folder / "tavrosin.ini", content);
        write_default_configuration();
        EXPECT_EQ(read_file_bytes(folder / "tavrosin.ini"), content);
    }
}

TEST_F(configuration_test, a_default_file_that_cannot_be_written_is_logged_and_read_as_defaults) {
    // A program folder that does not exist: writing the default does not create it, logs one
    // message naming the full file path, and reading then falls back to the capture defaults,
    // photo width 150.
    set_program_folder(folder / "gone");
    log_capture log;
    write_default_configuration();
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
    // Only messages in the tavrosin.configuration category are counted.
    const auto lines = log.messages("tavrosin.configuration");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find((folder / "gone/tavrosin.ini").string()), std::string::npos)
        << lines[0];
    EXPECT_EQ(read_all().photo_width, 150);
}

TEST_F(configuration_test, reading_the_default_content) {
    write_default_configuration();
    const capture_state state = read_all();
    // A relative dbname is joined onto the program folder.
    EXPECT_EQ(state.database_path, (folder / "例子.xls").string());
    EXPECT_EQ(state.search_field_1, "姓名");
    EXPECT_EQ(state.search_field_2, "");  // present and empty, not "未设置"
    EXPECT_EQ(state.search_field_3, "");
    EXPECT_EQ(state.photo_width, 300);
    EXPECT_EQ(state.photo_height, 400);
    EXPECT_EQ(state.video_width, 320);
    EXPECT_EQ(state.video_height, 240);
    EXPECT_EQ(state.stamp_field, "");
    EXPECT_EQ(state.stamp_font_size, 13);
    EXPECT_EQ(state.stamp_font_name, "宋体");
    EXPECT_EQ(state.stamp_text_color, "0");
    EXPECT_EQ(state.stamp_back_color, "-16777216");
    EXPECT_EQ(state.stamp_bottom_offset, 43);  // 30 + the font size 13
    EXPECT_EQ(state.stamp_left_offset, 20);
    // 照片压缩选中项 is absent from the default content, so the compression choice reads as 0.
    EXPECT_EQ(state.compression_choice, 0);
    // Eleven entries: display1 to display10 in order, then the empty stamp field 标记字段.
    EXPECT_EQ(state.list_columns,
              (std::vector<std::string>{"序号", "", "班级", "姓名", "", "", "", "", "", "", ""}));
}

TEST_F(configuration_test, a_missing_file_gives_the_capture_defaults) {
    const capture_state state = read_all();
    EXPECT_EQ(state.database_path, "");
    // Absent search keys read as the placeholder 未设置, unlike present but empty ones, which read as
    // "".
    EXPECT_EQ(state.search_field_1, "未设置");
    EXPECT_EQ(state.search_field_2, "未设置");
    EXPECT_EQ(state.search_field_3, "未设置");
    EXPECT_EQ(state.photo_width, 150);
    EXPECT_EQ(state.photo_height, 200);
    EXPECT_EQ(state.stamp_font_size, 11);
    EXPECT_EQ(state.stamp_bottom_offset, 31);  // 20 + 11
    EXPECT_EQ(state.stamp_left_offset, 20);
    EXPECT_EQ(state.stamp_back_color, "-16777216");
    // The list keeps its eleven entries with no file at all.
    EXPECT_EQ(state.list_columns.size(), 11u);
}

// Relative names, forward slashes too, are joined onto the program folder; a name containing ":"
// or starting with "/" is kept as written; a name starting with two backslashes is joined like a
// relative one; an empty dbname stays empty rather than becoming the folder.
TEST_F(configuration_test, database_path_rule) {
    const struct {
        const char* dbname;
        std::string expected;
    } cases[] = {
        {"例子.xls", (folder / "例子.xls").string()},
        {"data/学生.mdb", (folder / "data/学生.mdb").string()},
        {"D:\\照片\\学生.mdb", "D:\\照片\\学生.mdb"},  // contains ":": unchanged
        {"/srv/roster/学生.mdb", "/srv/roster/学生.mdb"},
        {"\\\\server\\share\\a.xls", (folder / "\\\\server\\share\\a.xls").string()},
        {"", ""},
    };
    // Only read_database_path runs, on a fresh state each time, so no earlier case carries into
    // the next.
    for (const auto& c : cases) {
        write_configuration(std::string("[database]\r\ndbname=") + c.dbname + "\r\n");
        capture_state state;
        read_database_path(state);
        EXPECT_EQ(state.database_path, c.expected) << c.dbname;
    }
}

// Video width and height are capped at 560 and 420 but zero and negatives pass through; every
// number is the leading decimal value, exponent included, truncated toward zero: 300.7 gives 300,
// -5.9 gives -5, 4e2 gives 400, 12px gives 12, abc gives 0, 0x10 gives 0, and 99999999999 is
// clamped to 2147483647.
TEST_F(configuration_test, numbers_are_truncated_and_the_video_bounded) {
    const struct {
        const char* key;
        const char* value;
        // A pointer to member lets one table check fields of different names.
        int32_t capture_state::*field;
        int32_t expected;
    } cases[] = {
        {"video_width", "800", &capture_state::video_width, 560},
        {"video_width", "560", &capture_state::video_width, 560},
        {"video_height", "600", &capture_state::video_height, 420},
        {"video_width", "0", &capture_state::video_width, 0},
        {"video_height", "-30", &capture_state::video_height, -30},
        {"photo_width", "300.7", &capture_state::photo_width, 300},
        {"photo_width", "-5.9", &capture_state::photo_width, -5},
        {"photo_height", "4e2", &capture_state::photo_height, 400},
        {"photo_height", "abc", &capture_state::photo_height, 0},
        {"photo_height", "12px", &capture_state::photo_height, 12},
        {"photo_height", "0x10", &capture_state::photo_height, 0},
        {"photo_height", "99999999999", &capture_state::photo_height, 2147483647},
        {"照片标记距左边距离", "7.9", &capture_state::stamp_left_offset, 7},
        {"照片压缩选中项", "3", &capture_state::compression_choice, 3},
    };
    for (const auto& c : cases) {
        write_configuration(std::string("[photo]\r\n") + c.key + "=" + c.value + "\r\n");
        // The stamp offset and compression keys are read from [photo], the section the default
        // content puts them in.
        EXPECT_EQ(read_all().*c.field, c.expected) << c.key << "=" << c.value;
    }
}

// The numbers are held within the 32-bit range; the operator is told the size the file holds
// (the rest of the refusal is the photo composition's).
TEST_F(configuration_test, a_refused_photo_size_is_named_as_the_file_writes_it) {
    // Sizes past the 32-bit range, in exponent form, or with a sign, leading zeros and blanks are
    // named as the file writes them after trimming, not as clamped; 100000 x 100000 fits in 32
    // bits yet is still too large; abc is wrong; +0300 x 400 gets no refusal.
    const struct {
        const char* width;
        const char* height;
        std::string refusal_start;
    } cases[] = {
        {"4294967296", "400", "照片尺寸 4294967296 x 400 太大，"},
        {"300", "-4294967296", "照片尺寸 300 x -4294967296 不对，"},
        {"99999999999999999999999", "1", "照片尺寸 99999999999999999999999 x 1 太大，"},
        {"1e10", "400", "照片尺寸 1e10 x 400 太大，"},
        {"  +04294967296 ", "400", "照片尺寸 +04294967296 x 400 太大，"},  // blanks trimmed
        {"100000", "100000", "照片尺寸 100000 x 100000 太大，"},
        {"abc", "400", "照片尺寸 abc x 400 不对，"},
        {"", "400", "照片尺寸 0 x 400 不对，"},  // present and empty: read as 0
        {"+0300", "400", ""},
    };
    for (const auto& c : cases) {
        write_configuration(std::string("[photo]\r\nphoto_width=") + c.width +
                            "\r\nphoto_height=" + c.height + "\r\n");
        const std::string refusal = photo_size_refusal(read_all());
        // The prefix check alone would pass for any refusal when the expected start is empty, so
        // the next line also requires an empty refusal in that case.
        EXPECT_EQ(refusal.substr(0, c.refusal_start.size()), c.refusal_start)
            << c.width << " x " << c.height;
        EXPECT_EQ(refusal.empty(), c.refusal_start.empty()) << c.width << " x " << c.height;
    }
}

// 30.6 + 13 = 43.6 truncates to 43, and -0.5 + 0 truncates toward zero to 0, not -1.
TEST_F(configuration_test, bottom_offset_adds_the_font_size_before_truncating) {
    write_configuration("[photo]\r\n照片标记距底端距离=30.6\r\n照片字体大小=13\r\n");
    EXPECT_EQ(read_all().stamp_bottom_offset, 43);
    write_configuration("[photo]\r\n照片标记距底端距离=-0.5\r\n照片字体大小=0\r\n");
    EXPECT_EQ(read_all().stamp_bottom_offset, 0);
}

TEST_F(configuration_test, list_columns_are_display1_to_10_then_the_stamp_field) {
    write_configuration(
        "[photo]\r\n标记字段=姓名\r\n[display]\r\ndisplay1=学号\r\ndisplay10=备注\r\n");
    const capture_state state = read_all();
    // Unset display keys leave empty entries in their slots, and the stamp field 姓名 comes last.
    EXPECT_EQ(state.list_columns,
              (std::vector<std::string>{"学号", "", "", "", "", "", "", "", "", "备注", "姓名"}));
    capture_state again = state;
    read_capture_settings(again);  // a reload rebuilds the list instead of growing it
    // Reloading into a state that already holds the 11 columns keeps the count at 11.
    EXPECT_EQ(again.list_columns.size(), 11u);
}
