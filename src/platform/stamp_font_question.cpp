/*
 * Asks the operator through the installed prompts for the stamp's font, then whether its
 * background is see-through, and writes each answer back into the caller's variables.
 */
#include "platform/stamp_font_question.h"

#include "platform/operator_prompts.h"
#include "platform/text_number.h"

int32_t ask_stamp_font(int32_t& size, std::string& name, std::string& text_color,
                       std::string& back_color) {
    const font_choice preset{name, size, text_number(text_color)};
    // A cancelled font dialog gives nullopt, so value_or keeps the preset; the colour still comes
    // back renormalised through text_number, so "12abc" returns as "12".
    const font_choice font = prompts().choose_font(preset).value_or(preset);
    size = font.size;
    text_color = std::to_string(font.colour);
    name = font.name;
    if (prompts().message("", "文本背景颜色是否用透明色？", prompt_buttons::yes_no,
                          prompt_icon::question) == prompt_answer::yes) {
        back_color = "-16777216";
        return 0;
    }
    const int32_t back = text_number(back_color);
    back_color = std::to_string(prompts().choose_colour(back).value_or(back));
    return 1;
}
