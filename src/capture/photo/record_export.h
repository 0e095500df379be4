#pragma once
// The record list's export: a tab-separated GBK text file of the listed rows with the path of
// each filed photo, in the program folder. Texts are UTF-8 in memory.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "capture/photo/record_list_rules.h"
#include "platform/file_failure.h"

struct record_export_content {
    std::string bytes;               // GBK
    size_t replaced_characters = 0;  // characters GBK lacks, written as "?"
};

// The header (the ten field captions, each followed by TAB, then "有无图片") and one line a row
// in the list's present order: its columns 0 to 9, each followed by TAB, then the path of its
// photo (from columns 0, 1 and 2) when a file stands there. Lines end with CR LF. Cells go in
// unchanged, TABs and line breaks included.
record_export_content record_export_bytes(const std::vector<std::string>& field_captions,
                                          const std::vector<record_list_row>& rows,
                                          const std::string& photo_folder);

// The table's name made safe as a path part (current_table carries its brackets) + "_" + the
// date and time + ".txt".
std::string record_export_file_name(std::string_view current_table, const std::tm& local_time);

struct record_export_result {
    bool written = false;
    std::filesystem::path file;
    size_t replaced_characters = 0;
    file_failure failure;  // why it was not written
};

// Writes the export into the program folder through a temporary file: a file that cannot be
// written leaves no part of it and any older file of that name whole.
record_export_result export_record_list(const std::filesystem::path& program_folder,
                                        std::string_view current_table, const std::tm& local_time,
                                        const std::vector<std::string>& field_captions,
                                        const std::vector<record_list_row>& rows,
                                        const std::string& photo_folder);
