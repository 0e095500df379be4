#pragma once
// The stamp-font question, a plain function over the operator prompts.

#include <cstdint>
#include <string>

// The operator's choice of the stamp's font, as both programs make it: the font dialog preset
// with the font (cancelled, it keeps the preset), then "文本背景颜色是否用透明色？", and on No
// the colour dialog preset with the background (cancelled, it keeps that). Colours are the
// signed decimal texts of Windows colour values; a see-through background is "-16777216".
// Returns the opaque-background flag: 0 after Yes, 1 after No, whatever colour was kept.
int32_t ask_stamp_font(int32_t& size, std::string& name, std::string& text_color,
                       std::string& back_color);
