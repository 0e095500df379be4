#include "capture/photo/record_export.h"

#include <cstdio>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/text_encoding.h"

namespace {

constexpr size_t exported_columns = 10;

const std::string& cell(const std::vector<std::string>& row, size_t column) {
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

}  // namespace

record_export_content record_export_bytes(const std::vector<std::string>& field_captions,
                                          const std::vector<std::vector<std::string>>& rows,
                                          const photo_path_rule& photo_path) {
    std::string text;
    for (size_t column = 0; column < exported_columns; ++column)
        text.append(cell(field_captions, column)).append("\t");
    text.append("有无图片\r\n");
    for (const std::vector<std::string>& row : rows) {
        for (size_t column = 0; column < exported_columns; ++column)
            text.append(cell(row, column)).append("\t");
        const std::filesystem::path photo = photo_path(cell(row, 0), cell(row, 1), cell(row, 2));
        std::error_code error;
        if (std::filesystem::is_regular_file(photo, error)) text.append(photo.string());
        text.append("\r\n");
    }
    record_export_content content;
    content.bytes = utf8_to_gbk_replacing(text, content.replaced_characters);
    return content;
}

std::string record_export_file_name(std::string_view table_part, const std::tm& local_time) {
    char date_time[96];
    std::snprintf(date_time, sizeof date_time, "%04d-%02d-%02d_%02d-%02d-%02d",
                  local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                  local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
    return std::string(table_part) + "_" + date_time + ".txt";
}

record_export_result export_record_list(const std::filesystem::path& folder,
                                        std::string_view table_part, const std::tm& local_time,
                                        const std::vector<std::string>& field_captions,
                                        const std::vector<std::vector<std::string>>& rows,
                                        const photo_path_rule& photo_path) {
    record_export_result result;
    result.file = folder / std::filesystem::u8path(record_export_file_name(table_part, local_time));
    const record_export_content content = record_export_bytes(field_captions, rows, photo_path);
    result.replaced_characters = content.replaced_characters;
    result.written = write_file_atomically(result.file, content.bytes, &result.error);
    return result;
}
