/*
 * Declares window_prompts, the operator_prompts implementation whose message, input, font and
 * colour prompts each open a modal Qt dialog over the active window.
 */
#pragma once
// The operator prompts as Qt message and input boxes.

#include "platform/operator_prompts.h"

class window_prompts final : public operator_prompts {
  public:
    prompt_answer message(const std::string& title, const std::string& text, prompt_buttons buttons,
                          prompt_icon icon) override;
    std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                     const std::string& initial_text, bool masked) override;
    std::optional<font_choice> choose_font(const font_choice& preset) override;
    std::optional<int32_t> choose_colour(int32_t preset) override;
};
