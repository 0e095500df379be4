#pragma once
// Every modal question to the operator goes through here, so tests can script the answers.

#include <cstdint>
#include <optional>
#include <string>

enum class prompt_buttons { ok, yes_no, ok_cancel };
enum class prompt_icon { none, information, warning, error, question };
enum class prompt_answer { ok, yes, no, cancel };

// What a message box answers when the operator does not choose: OK for an OK box, else No or
// Cancel.
prompt_answer answer_when_dismissed(prompt_buttons buttons);

// A stamp font as the configuration keeps it; colour is a Windows colour value (red in the low
// byte).
struct font_choice {
    std::string name;
    int32_t size = 0;
    int32_t colour = 0;
};

class operator_prompts {
  public:
    virtual ~operator_prompts() = default;
    // A message box; texts are UTF-8.
    virtual prompt_answer message(const std::string& title, const std::string& text,
                                  prompt_buttons buttons = prompt_buttons::ok,
                                  prompt_icon icon = prompt_icon::none) = 0;
    // An input box; nullopt when the operator dismisses it.
    virtual std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                             const std::string& initial_text, bool masked) = 0;
    // The font dialog (family, size, colour) preset with a font; nullopt when the operator
    // cancels it. Prompts without dialogs dismiss it.
    virtual std::optional<font_choice> choose_font(const font_choice& /*preset*/) {
        return std::nullopt;
    }
    // The colour dialog preset with a Windows colour value; nullopt when cancelled.
    virtual std::optional<int32_t> choose_colour(int32_t /*preset*/) { return std::nullopt; }
};

// The prompts in force. The windowed programs install message boxes at start and tests their
// scripted answers; until then messages go to standard error and every question is dismissed.
operator_prompts& prompts();
// Installs the given prompts (not owned); nullptr goes back to standard error.
void set_prompts(operator_prompts* replacement);
