/*
 * Writes the record list as tab-separated GBK text to a file named after the table and the time,
 * in the program folder. record_export_bytes builds a header and one line per row, each with ten
 * columns, plus the photo's path where a regular file exists there. export_record_list names the
 * file and writes it atomically.
 */
#include "capture/photo/record_export.h"

#include <cstdio>
#include <system_error>

#include "capture/photo/photo_path.h"
#include "platform/atomic_file.h"
#include "platform/text_encoding.h"

namespace {

constexpr size_t exported_columns = 10;

// Missing captions and short rows read as empty, so every line has the same ten columns before the
// photo column.
const std::string& text_at(const std::vector<std::string>& texts, size_t column) {
    static const std::string empty;
    return column < texts.size() ? texts[column] : empty;
}

}  // namespace

record_export_content record_export_bytes(const std::vector<std::string>& field_captions,
                                          const std::vector<record_list_row>& rows,
                                          const std::string& photo_folder) {
    std::string text;
    for (size_t column = 0; column < exported_columns; ++column)
        text.append(text_at(field_captions, column)).append("\t");
    text.append("有无图片\r\n");
    for (const record_list_row& row : rows) {
        for (size_t column = 0; column < exported_columns; ++column)
            text.append(text_at(row, column)).append("\t");
        const std::string photo =
            photo_file_path(photo_folder, text_at(row, 0), text_at(row, 1), text_at(row, 2));
        std::error_code error;
        // The error_code overload reports an unreadable path as no photo instead of throwing.
        if (std::filesystem::is_regular_file(std::filesystem::u8path(photo), error))
            text.append(photo);
        text.append("\r\n");
    }
    record_export_content content;
    // Characters that GBK cannot hold are replaced, and their count is passed back to the caller.
    content.bytes = utf8_to_gbk_replacing(text, content.replaced_characters);
    return content;
}

std::string record_export_file_name(std::string_view current_table, const std::tm& local_time) {
    char date_time[96];
    // snprintf stays within the buffer. Ordinary times give 19 characters, and the rest is room
    // for fields that print wider.
    std::snprintf(date_time, sizeof date_time, "%04d-%02d-%02d_%02d-%02d-%02d",
                  local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                  local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
    // The table name passes through safe_path_part, so it cannot add a folder or a device name to
    // the path.
    return safe_path_part(current_table) + "_" + date_time + ".txt";
}

record_export_result export_record_list(const std::filesystem::path& program_folder,
                                        std::string_view current_table, const std::tm& local_time,
                                        const std::vector<std::string>& field_captions,
                                        const std::vector<record_list_row>& rows,
                                        const std::string& photo_folder) {
    record_export_result result;
    result.file = program_folder /
                  std::filesystem::u8path(record_export_file_name(current_table, local_time));
    const record_export_content content = record_export_bytes(field_captions, rows, photo_folder);
    result.replaced_characters = content.replaced_characters;
    // The outcome and any failure are returned in the result; no exception is used to report them.
    result.written = write_file_atomically(result.file, content.bytes, &result.failure);
    return result;
}
