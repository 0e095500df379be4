#pragma once
// The few things in which the two editions of the capture program differ.

#include <string_view>

struct capture_window_geometry;

enum class capture_control_form { videocapx, avcap };

struct edition {
    char letter;  // 'V' or 'A'
    const char* search_window_title;
    const char* configure_button_caption;
    const char* reload_question;
    int help_link_x;
    const char* control_file_name;  // the capture control's copy in the temporary folder
    const char* control_class_id;
    std::string_view (*stored_control)();  // the capture control file the edition carries
    const capture_window_geometry* capture_window_design;  // its capture window's form
    const char* format_warning;  // after the format dialog, when the capture size is too small
    capture_control_form control_form;
    bool plus_store_key;  // "+" stores too, beside the configurable store key
};

extern const edition v_edition;
extern const edition a_edition;
