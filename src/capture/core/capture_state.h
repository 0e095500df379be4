#pragma once
// The capture program's state: the one block of program-wide variables that every window reads
// and writes. Texts are UTF-8; a replaced value is released by its owner (value semantics).

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "database/record_set.h"

struct text_font {
    int32_t size = 9;
    std::string name = "宋体";
};

// The stamp's style as the photo composition draws it.
struct text_style {
    std::string text;
    text_font font;
    int32_t text_color = 0;         // Windows colour value 0x00BBGGRR
    int32_t opaque_background = 1;  // 1: the text stands on a box of back_color
    int32_t back_color = 0;
};

using image_object = QImage;

struct capture_state {
    // Configuration and database, set at every creation of the search window.
    std::string database_path;
    std::string database_kind;
    std::string database_password;  // as typed; kept in memory only
    std::string search_field_1, search_field_2, search_field_3;
    std::string display_field_1, display_field_2, display_field_3, display_field_4, display_field_5,
        display_field_6, display_field_7, display_field_8, display_field_9, display_field_10;
    int32_t photo_width = 0, photo_height = 0;
    // The texts they were read from, which name the size to the operator: the numbers are held
    // within the 32-bit range.
    std::string photo_width_text, photo_height_text;
    int32_t video_width = 0, video_height = 0;
    std::string stamp_field;
    int32_t stamp_font_size = 0;
    std::string stamp_font_name;
    std::string stamp_text_color;
    std::string stamp_back_color;
    int32_t stamp_bottom_offset = 0;
    int32_t stamp_left_offset = 0;
    int32_t compression_choice = 0;
    std::vector<std::string> list_columns;
    std::vector<std::string> table_names;
    int32_t checked_table_index = 0;
    std::string current_table;
    std::string control_temp_path;
    // The control went unregistered because the registry's lock stayed taken for the whole wait.
    bool control_registration_timed_out = false;

    // Record search.
    record_set suggest_recordset;
    std::string last_suggest_text;
    std::string record_filter;
    record_set capture_suggest_recordset;
    std::string last_capture_suggest_text;

    // Capture window.
    std::string photo_folder;
    record_set list_recordset;
    int32_t list_row_count = 0;
    int32_t list_column_counter = 0;
    int32_t preview_on = 0;
    int32_t capture_width = 0, capture_height = 0;
    image_object frozen_frame_image;
    image_object photo_image;
    std::string photo_bytes;
    text_style stamp_style;
    int32_t band_x = 0, band_y = 0;
    int32_t store_hotkey_id = 0;
    int32_t sort_toggle = 0;
    int32_t sort_type = 0, sort_ascending = 0;
    int32_t plus_hotkey_id = 0;  // the A edition's "+" key
};
