#pragma once
// What the programs write to Qt's log during a scope, kept for the test instead of printed.

#include <string>
#include <vector>

class log_capture {
  public:
    log_capture();
    ~log_capture();
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    // The messages of one category ("tavrosin.controls"), in order.
    std::vector<std::string> messages(const std::string& category) const;
};
