#pragma once
// Starting other programs with an argument list, never through a shell.

#include <string>
#include <vector>

// Starts program (looked up on PATH when it has no "/") and does not wait; false when it could
// not be started, which is also logged under "tavrosin.launch".
bool start_detached(const std::string& program, const std::vector<std::string>& arguments);
