/*
 * Answers each question from the front of its queue, after running while_asked and recording the
 * question in log, or the preset in font_presets or colour_presets. Queued answers are used up in
 * order, one per question. An empty queue gives what a dismissed prompt gives:
 * answer_when_dismissed for a message, and no value for text, a font or a colour.
 */
#include "support/scripted_prompts.h"

prompt_answer scripted_prompts::message(const std::string& title, const std::string& text,
                                        prompt_buttons buttons, prompt_icon) {
    // The hook runs before the question is recorded, so a hook that reads log does not yet see
    // this question.
    asking();
    log.push_back({false, title, text, buttons, false});
    if (message_answers.empty()) return answer_when_dismissed(buttons);
    const prompt_answer answer = message_answers.front();
    message_answers.pop_front();
    return answer;
}

std::optional<std::string> scripted_prompts::input(const std::string& title,
                                                   const std::string& prompt, const std::string&,
                                                   bool masked) {
    asking();
    log.push_back({true, title, prompt, prompt_buttons::ok, masked});
    if (input_answers.empty()) return std::nullopt;
    // The answer is moved out because the front is popped right after.
    std::optional<std::string> answer = std::move(input_answers.front());
    input_answers.pop_front();
    return answer;
}

std::optional<font_choice> scripted_prompts::choose_font(const font_choice& preset) {
    asking();
    font_presets.push_back(preset);
    if (font_answers.empty()) return std::nullopt;
    std::optional<font_choice> answer = std::move(font_answers.front());
    font_answers.pop_front();
    return answer;
}

std::optional<int32_t> scripted_prompts::choose_colour(int32_t preset) {
    asking();
    colour_presets.push_back(preset);
    if (colour_answers.empty()) return std::nullopt;
    const std::optional<int32_t> answer = colour_answers.front();
    colour_answers.pop_front();
    return answer;
}

void scripted_prompts::asking() const {
    if (while_asked) while_asked();
}
