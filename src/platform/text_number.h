#pragma once
// Numbers in texts the operator edits: the configuration's values.

#include <cstdint>
#include <string_view>

// The numeric value of a text: its leading decimal number, 0 when it has none.
double text_value(std::string_view text);
// Truncated toward zero, and held within the 32-bit range.
int32_t truncate_to_int32(double value);
// text_value truncated toward zero.
int32_t text_number(std::string_view text);
