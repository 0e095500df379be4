// The stamp's font and colours: chosen by the operator, in effect at once and kept in the
// configuration file.

#include "capture/window/capture_window.h"
#include "platform/configuration_file.h"
#include "platform/operator_prompts.h"
#include "platform/stamp_font_question.h"
#include "platform/text_number.h"

void capture_window::capture_photo_font_button_clicked() {
    const int32_t opaque = ask_stamp_font(state_.stamp_font_size, state_.stamp_font_name,
                                          state_.stamp_text_color, state_.stamp_back_color);
    text_style& style = state_.stamp_style;
    style.opaque_background = opaque;
    style.font.size = state_.stamp_font_size;
    style.font.name = state_.stamp_font_name;
    style.text_color = text_number(state_.stamp_text_color);
    style.back_color = text_number(state_.stamp_back_color);

    std::string error;
    if (!write_configuration_entries(
            configuration_file_path(),
            {{"photo", "照片字体大小", std::to_string(state_.stamp_font_size)},
             {"photo", "照片字体颜色", state_.stamp_text_color},
             {"photo", "照片字体名称", state_.stamp_font_name},
             {"photo", "照片文本背景颜色", state_.stamp_back_color}},
            &error))
        // The photos stamped from now on use the new font all the same.
        prompts().message("警告！", error + "\n照片字体没有保存，只在本次运行中有效。",
                          prompt_buttons::ok, prompt_icon::warning);
}
