#pragma once
// The few texts in which the two editions of the capture program differ.

struct edition {
    char letter;  // 'V' or 'A'
    const char* search_window_title;
    const char* configure_button_caption;
    const char* reload_question;
    int help_link_x;
    const char* control_file_name;  // the capture control's copy in the temporary folder
};

extern const edition v_edition;
extern const edition a_edition;
