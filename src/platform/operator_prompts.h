#pragma once
// Every modal question to the operator goes through here, so tests can script the answers.

#include <optional>
#include <string>

enum class prompt_buttons { ok, yes_no };
enum class prompt_icon { none, information, warning, error, question };
enum class prompt_answer { ok, yes, no, cancel };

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
};

// The prompts in force. The windowed programs install message boxes at start and tests their
// scripted answers; until then messages go to standard error and every question is dismissed.
operator_prompts& prompts();
// Installs the given prompts (not owned); nullptr goes back to standard error.
void set_prompts(operator_prompts* replacement);
