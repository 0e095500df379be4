/*
 * Reads the capture program's settings file into capture_state, and writes the built-in default
 * content when no file is there yet. read_database_path resolves dbname against the program
 * folder. read_capture_settings parses the file once into an ini_contents, so every value comes
 * from the same copy of the file. Numbers go through text_number, and the photo size keeps its
 * text beside the parsed number.
 */
#include "capture/core/configuration.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/log_categories.h"
#include "platform/program_folder.h"

std::string_view embedded_default_configuration();

// Returns the embedded default text unchanged.
std::string_view default_configuration() { return embedded_default_configuration(); }

void write_default_configuration() {
    const std::filesystem::path path = configuration_file_path();
    std::error_code error;
    // An existing path of any kind is left as it stands. When the existence check itself fails,
    // error is set and the function skips the write and goes to the log line.
    if (std::filesystem::exists(path, error)) return;
    file_failure failure;
    if (error)
        failure.detail = error.message();  // whether a file is there is unknown: nothing is written
    else if (write_file_atomically(path, default_configuration(), &failure))
        return;
    // Reached after a failed existence check or a failed write. Nothing is shown to the operator,
    // and reading goes on without the file.
    qCWarning(log_configuration).noquote()
        << "could not write the default configuration" << QString::fromStdString(path.string())
        << ":" << QString::fromStdString(failure.detail);
}

void read_database_path(capture_state& state) {
    const std::string value = read_ini_value(configuration_file_path(), "database", "dbname", "");
    // A colon anywhere (as in a drive letter) or a leading slash marks the value as absolute. For
    // example, "data\x.mdb" becomes program_file("data\x.mdb"), and an empty value stays empty.
    const bool absolute = value.find(':') != std::string::npos || value.starts_with('/');
    state.database_path = value.empty() || absolute ? value : program_file(value).string();
}

void read_capture_settings(capture_state& state) {
    const ini_contents configuration = ini_contents::read(configuration_file_path());
    // Both helpers read from the single parsed copy; read_number also converts the text with
    // text_number.
    const auto read_key = [&](const char* section, const char* key, const char* default_value) {
        return configuration.value(section, key, default_value);
    };
    const auto read_number = [&](const char* section, const char* key, const char* default_value) {
        return text_number(read_key(section, key, default_value));
    };
    state.search_field_1 = read_key("search", "searchname1", "未设置");
    state.search_field_2 = read_key("search", "searchname2", "未设置");
    state.search_field_3 = read_key("search", "searchname3", "未设置");

    read_display_fields(configuration, state);

    // The photo size is stored twice: as text and as the number parsed from that text.
    state.photo_width_text = read_key("photo", "photo_width", "150");
    state.photo_height_text = read_key("photo", "photo_height", "200");
    state.photo_width = text_number(state.photo_width_text);
    state.photo_height = text_number(state.photo_height_text);
    state.video_width = read_number("photo", "video_width", "320");
    state.video_height = read_number("photo", "video_height", "240");
    // Only an upper cap is applied, so smaller values, including negative ones, pass unchanged.
    if (state.video_width > 560) state.video_width = 560;
    if (state.video_height > 420) state.video_height = 420;

    state.stamp_field = read_key("photo", "标记字段", "");
    state.stamp_font_size = read_number("photo", "照片字体大小", "11");
    state.stamp_font_name = read_key("photo", "照片字体名称", "宋体");
    state.stamp_text_color = read_key("photo", "照片字体颜色", "0");
    state.stamp_back_color = read_key("photo", "照片文本背景颜色", "-16777216");
    // The font size is added to the configured distance before truncation. With the defaults this
    // gives 20 + 11 = 31.
    state.stamp_bottom_offset = truncate_to_int32(
        text_value(read_key("photo", "照片标记距底端距离", "20")) + state.stamp_font_size);
    state.stamp_left_offset = read_number("photo", "照片标记距左边距离", "20");
    state.compression_choice = read_number("photo", "照片压缩选中项", "0");

    // list_columns is rebuilt whole, after read_display_fields has set the ten display fields,
    // with the stamp field as the eleventh column.
    state.list_columns = {state.display_field_1,  state.display_field_2, state.display_field_3,
                          state.display_field_4,  state.display_field_5, state.display_field_6,
                          state.display_field_7,  state.display_field_8, state.display_field_9,
                          state.display_field_10, state.stamp_field};
}
