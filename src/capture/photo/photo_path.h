#pragma once
// Where a record's photo is filed: the photo folder, the record's sub-folder and the file name,
// all formed from record values that can never lead out of the photo folder.

#include <filesystem>
#include <string>
#include <string_view>

// A record value made fit to be one part of a path (a folder name, or a file name before its
// ".jpg"): the characters a Windows file name cannot hold (codes 0 to 31, \ / : * ? < > | and
// the double quotation mark) become "_"; a text of dots only becomes as many "_"; a reserved
// device name (CON, PRN, AUX, NUL, COM1..9, LPT1..9, any case) gets "_" appended. Texts are
// UTF-8, whose multi-byte characters never contain one of those bytes. "" stays "", and every
// other text stays non-empty.
std::string safe_path_part(std::string_view value);

// photo_folder + "/" + [safe(d3) + "/"] + safe(d1) + ["_" + safe(d2)] + ".jpg"; the bracketed
// parts only when that value is not empty.
std::string photo_file_path(const std::string& photo_folder, const std::string& display1,
                            const std::string& display2, const std::string& display3);

// The folder that holds the record's photo: its sub-folder, or the photo folder itself when
// display3 is empty.
std::string photo_file_folder(const std::string& photo_folder, const std::string& display3);

// Creates the record's sub-folder when display3 is not empty and it is missing. A folder that
// cannot be created shows later, when a photo cannot be saved there.
void create_record_sub_folder(const std::string& photo_folder, const std::string& display3);

// Creates the folder that holds the record's photo when it is missing, and the photo folder
// above it, which may have been removed while the capture window was open.
void create_photo_file_folder(const std::string& photo_folder, const std::string& display3);

// The program folder's "photo" folder, created when nothing exists at that path.
std::string prepare_photo_folder(const std::filesystem::path& program_folder);
