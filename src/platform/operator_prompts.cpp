#include "platform/operator_prompts.h"

#include <cstdio>

prompt_answer answer_when_dismissed(prompt_buttons buttons) {
    switch (buttons) {
        case prompt_buttons::ok:
            return prompt_answer::ok;
        case prompt_buttons::yes_no:
            return prompt_answer::no;
        case prompt_buttons::ok_cancel:
            break;
    }
    return prompt_answer::cancel;
}

namespace {

class standard_error_prompts final : public operator_prompts {
  public:
    prompt_answer message(const std::string& title, const std::string& text, prompt_buttons buttons,
                          prompt_icon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return answer_when_dismissed(buttons);
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&,
                                     bool) override {
        return std::nullopt;
    }
};

standard_error_prompts fallback;
operator_prompts* installed = nullptr;

}  // namespace

operator_prompts& prompts() { return installed ? *installed : fallback; }

void set_prompts(operator_prompts* replacement) { installed = replacement; }
