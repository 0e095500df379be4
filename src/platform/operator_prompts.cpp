/*
 * Sends every operator question through one wrapper that counts as a nested event loop of ours,
 * then on to the installed prompts. When none are installed, a fallback prints messages on
 * standard error and dismisses every question. prompts() always returns the wrapper, so callers
 * may keep that reference while set_prompts changes what answers beneath it.
 */
#include "platform/operator_prompts.h"

#include <cstdio>

#include "platform/nested_event_loop.h"

// The ok_cancel case leaves the switch and reaches the cancel return.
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
        // The answer is the one a dismissed box gives: OK, No or Cancel according to the buttons.
        return answer_when_dismissed(buttons);
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&,
                                     bool) override {
        // No one can type an answer here, so every input box reads as dismissed. Font and colour
        // dialogs fall to the base class defaults, which cancel.
        return std::nullopt;
    }
};

standard_error_prompts fallback;
operator_prompts* installed = nullptr;

// Looked up on each call, so a set_prompts made between two questions takes effect at the next
// one.
operator_prompts& in_force() { return installed ? *installed : fallback; }

// Every question is a nested loop of ours, also where a test answers it.
class prompts_as_nested_loops final : public operator_prompts {
  public:
    prompt_answer message(const std::string& title, const std::string& text, prompt_buttons buttons,
                          prompt_icon icon) override {
        // The loop object lives for the whole call, so windows asked to close during the question
        // wait until the answer returns.
        const nested_event_loop loop;
        return in_force().message(title, text, buttons, icon);
    }
    std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                     const std::string& initial_text, bool masked) override {
        const nested_event_loop loop;
        return in_force().input(title, prompt, initial_text, masked);
    }
    std::optional<font_choice> choose_font(const font_choice& preset) override {
        const nested_event_loop loop;
        return in_force().choose_font(preset);
    }
    std::optional<int32_t> choose_colour(int32_t preset) override {
        const nested_event_loop loop;
        return in_force().choose_colour(preset);
    }
};

prompts_as_nested_loops counted;

}  // namespace

operator_prompts& prompts() { return counted; }

void set_prompts(operator_prompts* replacement) { installed = replacement; }
