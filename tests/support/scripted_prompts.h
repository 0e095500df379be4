#pragma once
// Prompts for tests: every question is recorded, and answered from queues the test fills.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/operator_prompts.h"

class scripted_prompts final : public operator_prompts {
  public:
    struct asked {
        bool is_input;
        std::string title, text;
        prompt_buttons buttons;
        bool masked;
    };

    std::vector<asked> log;
    std::deque<prompt_answer> message_answers;             // default: ok, no, or cancel
    std::deque<std::optional<std::string>> input_answers;  // default: dismissed
    std::vector<font_choice> font_presets;                 // each font dialog's preset
    std::deque<std::optional<font_choice>> font_answers;   // default: cancelled
    std::vector<int32_t> colour_presets;                   // each colour dialog's preset
    std::deque<std::optional<int32_t>> colour_answers;     // default: cancelled
    // Runs while each question is open, as the operator could act meanwhile.
    std::function<void()> while_asked;

    prompt_answer message(const std::string& title, const std::string& text, prompt_buttons buttons,
                          prompt_icon icon) override;
    std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                     const std::string& initial_text, bool masked) override;
    std::optional<font_choice> choose_font(const font_choice& preset) override;
    std::optional<int32_t> choose_colour(int32_t preset) override;

  private:
    void asking() const;
};

// Installs scripted prompts for the life of a scope.
class scoped_scripted_prompts {
  public:
    scoped_scripted_prompts() { set_prompts(&script); }
    ~scoped_scripted_prompts() { set_prompts(nullptr); }
    scripted_prompts script;
};
