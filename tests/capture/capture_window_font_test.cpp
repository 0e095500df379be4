// The stamp's font button: the operator's answers, the stamp style and the four keys written.

#include <QPushButton>

#include "capture_window_fixture.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"

namespace {

using capture_window_font_test = capture_window_fixture;

// The yes/no prompt that follows the font dialog and decides whether the background is
// see-through.
const std::string background_question = "文本背景颜色是否用透明色？";

}  // namespace

TEST_F(capture_window_font_test, the_answers_set_the_stamp_and_the_four_keys) {
    const struct {
        const char* what;
        std::string back_before;
        std::optional<font_choice> font;
        prompt_answer background;
        std::optional<int32_t> colour;
        // expected
        std::string size, name, text_colour, back;
        int32_t opaque;
    } cases[] = {
        {"new font, see-through",
         "0",
         font_choice{"黑体", 20, 255},
         prompt_answer::yes,
         {},
         "20",
         "黑体",
         "255",
         "-16777216",
         0},
        {"font cancelled, white box", "-16777216", std::nullopt, prompt_answer::no, 16777215, "13",
         "宋体", "65280", "16777215", 1},
        {"both dialogs cancelled after see-through", "-16777216", std::nullopt, prompt_answer::no,
         std::nullopt, "13", "宋体", "65280", "-16777216", 1},
    };
    // Each case starts from a fresh file and a fresh window with size 13, 宋体, text colour 65280
    // and the case's background. A cancelled font dialog keeps all three font keys, which is why
    // cases two and three expect 13, 宋体 and 65280.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(
            photo_size +
            "照片字体大小=13\r\n照片字体名称=宋体\r\n照片字体颜色=65280\r\n照片文本背景颜色=" +
            c.back_before + "\r\n");
        open();
        // Cleared after open so that only the button's prompts are recorded. Each answer queue
        // holds one answer, one for each dialog.
        prompts.script.log.clear();
        prompts.script.font_presets.clear();
        prompts.script.colour_presets.clear();
        prompts.script.font_answers = {c.font};
        prompts.script.message_answers = {c.background};
        prompts.script.colour_answers = {c.colour};
        window->按钮_字体设置->click();

        // The font dialog starts from the configured font, not a default.
        ASSERT_EQ(prompts.script.font_presets.size(), 1u);
        EXPECT_EQ(prompts.script.font_presets[0].name, "宋体");
        EXPECT_EQ(prompts.script.font_presets[0].size, 13);
        EXPECT_EQ(prompts.script.font_presets[0].colour, 65280);
        ASSERT_EQ(prompts.script.log.size(), 1u);
        EXPECT_EQ(prompts.script.log[0].text, background_question);
        EXPECT_EQ(prompts.script.log[0].buttons, prompt_buttons::yes_no);
        // The colour dialog appears only after a no, and starts from the background read from the
        // file. After a yes no colour is asked, and the background becomes -16777216 with
        // opaque_background 0. In the third case the colour dialog is cancelled, so -16777216
        // stays but the box becomes opaque.
        if (c.background == prompt_answer::no)
            EXPECT_EQ(prompts.script.colour_presets,
                      std::vector<int32_t>{std::stoi(c.back_before)});
        else
            EXPECT_TRUE(prompts.script.colour_presets.empty());

        // state keeps the size as a number and the colours as strings, while stamp_style keeps all
        // of them as numbers, hence to_string on those sides.
        EXPECT_EQ(std::to_string(state.stamp_font_size), c.size);
        EXPECT_EQ(state.stamp_font_name, c.name);
        EXPECT_EQ(state.stamp_text_color, c.text_colour);
        EXPECT_EQ(state.stamp_back_color, c.back);
        EXPECT_EQ(std::to_string(state.stamp_style.font.size), c.size);
        EXPECT_EQ(state.stamp_style.font.name, c.name);
        EXPECT_EQ(std::to_string(state.stamp_style.text_color), c.text_colour);
        EXPECT_EQ(std::to_string(state.stamp_style.back_color), c.back);
        EXPECT_EQ(state.stamp_style.opaque_background, c.opaque);

        // The four keys are read back from the written file, with ? standing for a missing key.
        const ini_contents file = ini_contents::read(folder / "tavrosin.ini");
        EXPECT_EQ(file.value("photo", "照片字体大小", "?"), c.size);
        EXPECT_EQ(file.value("photo", "照片字体名称", "?"), c.name);
        EXPECT_EQ(file.value("photo", "照片字体颜色", "?"), c.text_colour);
        EXPECT_EQ(file.value("photo", "照片文本背景颜色", "?"), c.back);
        // Deleted at the end of each case so the next open starts clean. The QPointer turns null.
        delete window;
    }
}

// Uses the file SetUp wrote, whose [photo] section holds only the size lines. The four keys are
// inserted right after those lines in the order size, colour, name, background, and every byte
// after them is kept.
TEST_F(capture_window_font_test, keys_missing_from_the_file_are_added_in_order_and_the_rest_kept) {
    open();
    const std::string before = gbk_to_utf8(read_file_bytes(folder / "tavrosin.ini"));
    prompts.script.font_answers = {font_choice{"楷体", 9, 0}};
    prompts.script.message_answers = {prompt_answer::yes};
    window->按钮_字体设置->click();
    const std::string photo_head = "[photo]\r\nphoto_width=300\r\nphoto_height=400\r\n";
    // Asserted first so that the substr below cuts the old file at the right place.
    ASSERT_EQ(before.compare(0, photo_head.size(), photo_head), 0);
    EXPECT_EQ(gbk_to_utf8(read_file_bytes(folder / "tavrosin.ini")),
              photo_head +
                  "照片字体大小=9\r\n照片字体颜色=0\r\n照片字体名称=楷体\r\n"
                  "照片文本背景颜色=-16777216\r\n" +
                  before.substr(photo_head.size()));
}

TEST_F(capture_window_font_test, a_font_that_cannot_be_kept_is_told_and_used_all_the_same) {
    const std::filesystem::path file = folder / "tavrosin.ini";
    const struct {
        const char* what;
        std::string font_name;
        bool folder_in_place;
        std::string why;
    } cases[] = {
        {"a name the file cannot hold", "宋体\r\n[capture_login]", false,
         "照片字体名称的内容含有换行符或空字符，无法存入tavrosin.ini，请改掉它。"},
        {"a folder where the file should be", "楷体", true,
         "无法写入“" + file.string() + "”，那里是一个文件夹，不是文件。"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory in place of the file makes every write fail with the folder message. This
        // case runs second, so the first case still has a readable file.
        if (c.folder_in_place) {
            std::filesystem::remove(file);
            std::filesystem::create_directory(file);
        }
        // In the name case the file must stay unchanged byte for byte. A name holding CRLF and a
        // section header is refused rather than written.
        const std::string before = c.folder_in_place ? "" : read_file_bytes(file);
        prompts.script.log.clear();
        prompts.script.font_answers = {font_choice{c.font_name, 12, 0}};
        prompts.script.message_answers = {prompt_answer::yes};
        window->按钮_字体设置->click();
        // The question has an empty title, hence the leading blank. The warning is the second and
        // last prompt.
        EXPECT_EQ(messages(), (std::vector<std::string>{
                                  " " + background_question,
                                  "警告！ " + c.why + "\n照片字体没有保存，只在本次运行中有效。"}));
        // Though it is not saved, the chosen font is used for this run, and the yes answer makes
        // the background see-through.
        EXPECT_EQ(state.stamp_style.font.name, c.font_name);
        EXPECT_EQ(state.stamp_style.font.size, 12);
        EXPECT_EQ(state.stamp_style.opaque_background, 0);
        if (c.folder_in_place)
            EXPECT_TRUE(std::filesystem::is_empty(file));
        else
            EXPECT_EQ(read_file_bytes(file), before);
    }
}
