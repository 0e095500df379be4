#pragma once
// tavrosin.ini as the settings program reads and writes it, and the rules its window applies:
// plain functions over plain data, apart from the widgets.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_number.h"
#include "settings/settings_state.h"

// Reads the twenty-five keys with the settings program's own defaults; nothing is checked or
// clamped, only the font size becomes a number.
void read_settings(settings_state& state);

struct photo_size_preset {
    const char* text;
    const char* width;  // pixels at 300 dots per inch; row 0 takes the size read at start
    const char* height;
};
extern const std::array<photo_size_preset, 6> photo_size_presets;

// preset_widths and preset_heights: the size read at start, then rows 1 to 5.
void make_preset_lists(settings_state& state);

// The database file a name in the file box means: a name without ":" that does not begin with
// "/" lies in the program folder (an empty name gives the folder itself, with "/").
std::string resolve_database_path(const std::string& file_name);

// What dbname stores for a name in the file box: trimmed, and relative when it lies inside the
// program folder.
std::string dbname_value(const std::string& file_name, const std::filesystem::path& folder);

// The places of the table radio buttons: five a row, 25 pixels between rows, the first at
// left, top.
struct button_place {
    int left, top;
};
std::vector<button_place> table_button_places(int count, int left, int top, int width);

// The caption of the field list label for the given fields.
std::string field_list_caption(const std::vector<std::string>& field_names);
