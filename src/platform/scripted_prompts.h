#pragma once
// Prompts for tests: every question is recorded, and answered from queues the test fills.

#include <deque>
#include <string>
#include <vector>

#include "operator_prompts.h"

class scripted_prompts final : public operator_prompts {
  public:
    struct asked {
        bool is_input;
        std::string title, text;
        prompt_buttons buttons;
        bool masked;
    };

    std::vector<asked> log;
    std::deque<prompt_answer> message_answers;             // default: ok, or no for yes/no
    std::deque<std::optional<std::string>> input_answers;  // default: dismissed

    prompt_answer message(const std::string& title, const std::string& text, prompt_buttons buttons,
                          prompt_icon icon) override;
    std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                     const std::string& initial_text, bool masked) override;
};

// Installs scripted prompts for the life of a scope.
class scoped_scripted_prompts {
  public:
    scoped_scripted_prompts() { set_prompts(&script); }
    ~scoped_scripted_prompts() { set_prompts(nullptr); }
    scripted_prompts script;
};
