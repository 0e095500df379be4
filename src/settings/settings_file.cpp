/*
 * Reads the settings program's values from the configuration file into settings_state, and gives
 * the settings window its helpers. These cover the photo-size presets and their width and height
 * lists, resolving and shortening database file names, placing table buttons, and captioning a
 * field list. make_preset_lists takes its first entries from the photo size that read_settings
 * fills in.
 */
#include "settings/settings_file.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/configuration_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void read_settings(settings_state& state) {
    const ini_contents configuration = ini_contents::read(configuration_file_path());
    // A missing key yields its default text; every value stays text except the font size, which
    // text_number reduces to an integer.
    const auto read_key = [&](const char* section, const char* key, const char* default_value) {
        return configuration.value(section, key, default_value);
    };
    state.database_path = read_key("database", "dbname", "");
    state.search_field_1 = read_key("search", "searchname1", "");
    state.search_field_2 = read_key("search", "searchname2", "");
    state.search_field_3 = read_key("search", "searchname3", "");
    read_display_fields(configuration, state);
    state.photo_width = read_key("photo", "photo_width", "150");
    state.photo_height = read_key("photo", "photo_height", "200");
    state.video_width = read_key("photo", "video_width", "320");
    state.video_height = read_key("photo", "video_height", "240");
    state.stamp_field = read_key("photo", "标记字段", "");
    state.stamp_bottom_distance = read_key("photo", "照片标记距底端距离", "20");
    state.stamp_left_offset = read_key("photo", "照片标记距左边距离", "20");
    state.stamp_font_size = text_number(read_key("photo", "照片字体大小", "11"));
    state.stamp_font_name = read_key("photo", "照片字体名称", "宋体");
    state.stamp_text_color = read_key("photo", "照片字体颜色", "0");
    state.stamp_back_color = read_key("photo", "照片文本背景颜色", "-16777216");
}

// Row 0 is the custom choice with empty sizes; make_preset_lists puts the current photo size in
// its place.
const std::array<photo_size_preset, 6> photo_size_presets = {{
    {"自定义大小", "", ""},
    {"小1吋（2.2X3.2cm）", "260", "378"},
    {"1吋（2.5X3.5cm）", "295", "413"},
    {"身份证（2.2X3.3cm）", "260", "390"},
    {"2吋（3.5X5.3cm）", "413", "626"},
    {"小2吋（3.3X4.8）", "390", "567"},
}};

void make_preset_lists(settings_state& state) {
    state.preset_widths = {state.photo_width};
    state.preset_heights = {state.photo_height};
    // Starting at row 1 keeps each list index equal to its preset row, with index 0 holding the
    // current size.
    for (size_t row = 1; row < photo_size_presets.size(); ++row) {
        state.preset_widths.emplace_back(photo_size_presets[row].width);
        state.preset_heights.emplace_back(photo_size_presets[row].height);
    }
}

std::string resolve_database_path(const std::string& file_name) {
    // A name that contains ':' or starts with '/' is treated as absolute and returned unchanged;
    // any other name, the empty one included, is taken as relative to the program folder.
    if (file_name.find(':') != std::string::npos || file_name.starts_with('/')) return file_name;
    return program_file(file_name).string();
}

std::string dbname_value(const std::string& file_name, const std::filesystem::path& folder) {
    size_t first = 0, last = file_name.size();
    while (first < last && is_blank(file_name[first])) ++first;
    while (last > first && is_blank(file_name[last - 1])) --last;
    std::string name = file_name.substr(first, last - first);
    std::string prefix = folder.string();
    // The trailing slash keeps a folder such as /data from matching /database/x.
    if (!prefix.ends_with('/')) prefix += '/';
    // Only a name that begins with the folder lies inside it; folder names compare exactly, as
    // this file system does.
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}

std::vector<button_place> table_button_places(int count, int left, int top, int width) {
    std::vector<button_place> places;
    // Five buttons to a row, each one width apart, with rows 25 pixels apart: count 7, left 10,
    // top 0 and width 50 give (10,0), (60,0), (110,0), (160,0), (210,0), then (10,25) and (60,25).
    for (int n = 1; n <= count; ++n) {
        if (n == 1)
            places.push_back({left, top});
        else if ((n - 1) % 5 != 0)
            places.push_back({places.back().left + width, places.back().top});
        else
            places.push_back({left, places.back().top + 25});
    }
    return places;
}

std::string field_list_caption(const std::vector<std::string>& field_names) {
    std::string caption = "当前选中的表单有如下字段：";
    // Numbering starts at 1: the names a and b add "  1.a  2.b" after the fixed caption.
    for (size_t n = 1; n <= field_names.size(); ++n)
        caption += "  " + std::to_string(n) + "." + field_names[n - 1];
    return caption;
}
