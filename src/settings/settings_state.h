#pragma once
// The settings program's state: the program-wide variables that its window's handlers share.
// Texts are UTF-8. A fresh state is the empty one the program starts with; it is released when
// the program ends.

#include <cstdint>
#include <string>
#include <vector>

struct settings_state {
    std::vector<std::string> preset_widths;  // row r of 组合框_照片尺寸; row 0 as read
    std::vector<std::string> preset_heights;
    std::string database_path;  // as configured, then as database_file_changed resolved it
    std::string video_width, video_height;
    std::string photo_width, photo_height;
    std::string stamp_left_offset;
    std::string stamp_bottom_distance;  // the plain distance, without the font size
    std::string search_field_1, search_field_2, search_field_3;
    std::string display_field_1, display_field_2, display_field_3, display_field_4, display_field_5,
        display_field_6, display_field_7, display_field_8, display_field_9, display_field_10;
    std::string stamp_field;
    int32_t stamp_font_size = 0;
    std::string stamp_font_name;
    std::string stamp_text_color;          // signed decimal Windows colour value
    std::string stamp_back_color;          // "-16777216": no background
    std::vector<std::string> table_names;  // as listed: no brackets, none skipped
    std::string database_kind;
    std::vector<std::string> field_names;
    std::string database_password;  // as typed; never stored
};
