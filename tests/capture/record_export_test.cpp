/*
 * Checks the export of the record list to a tab-separated file: record_export_bytes turns heading
 * captions and rows into GBK bytes with an added photo-path column and counts the characters it
 * had to replace, record_export_file_name builds the name from the table name and a time, and
 * export_record_list writes those bytes into a folder. The helpers below share one heading, one
 * fixed time and a photo folder named photo, so each expected byte string can be written out in
 * full.
 */
#include "capture/photo/record_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/restricted_step.h"
#include "support/temporary_folder.h"

namespace {

using rows_t = std::vector<record_list_row>;

std::string photos_under(const std::filesystem::path& folder) {
    return (folder / "photo").string();
}

// Ten captions for display1 to display10; empty ones still give empty header fields, and the tests
// set the third to 1A to match header.
const std::vector<std::string> captions = {"学号", "姓名", "班级", "", "", "", "", "", "", "x10"};
// The header in GBK: 学号 TAB 姓名 TAB 班级 TAB, six empty fields, x10 TAB 有无图片 CR LF.
const std::string header =
    "\xD1\xA7\xBA\xC5\t\xD0\xD5\xC3\xFB\t1A\t\t\t\t\t\t\tx10\t\xD3\xD0\xCE\xDE\xCD\xBC\xC6\xAC\r\n";

// tm_year counts from 1900 and tm_mon from zero, so these fields print as 2024-05-01_08-05-09 in
// the file names below.
std::tm may_first() {
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 4;
    time.tm_mday = 1;
    time.tm_hour = 8;
    time.tm_min = 5;
    time.tm_sec = 9;
    return time;
}

// Counts every entry, files and sub-folders alike, so a left-behind temporary file would raise the
// count.
size_t file_count(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(record_export, writes_the_rows_in_gbk_with_the_paths_of_filed_photos) {
    temporary_folder folder;
    std::vector<std::string> heading = captions;
    heading[2] = "1A";
    // Each row is ten display fields plus the stamp field; only the ten are written, short rows
    // are padded with empty fields, and the last field is the photo path or empty when no file
    // exists.
    const rows_t rows = {
        // Filed in the sub-folder of its display3 value; column 10 (the stamp field) stays out.
        {"001", "张三", "1A", "d4", "", "", "", "", "", "d10", "stamp"},
        {"002", "", "", "", "", "", "", "", "", "", ""},  // no photo filed
        {"003", "a\tb", "", "line\r\nbreak"},             // short row; TAB and CR LF unchanged
    };
    // Row 1's photo is looked for in the sub-folder named by its display3; row 3 has no display3,
    // so its photo lies in the photo folder itself, the TAB in its name written as an underscore.
    std::filesystem::create_directories(folder.path() / "photo" / "1A");
    write_file_bytes(folder.path() / "photo" / "1A" / std::filesystem::u8path("001_张三.jpg"), "x");
    write_file_bytes(folder.path() / "photo" / "003_a_b.jpg", "x");  // the TAB made safe

    const record_export_content content =
        record_export_bytes(heading, rows, photos_under(folder.path()));
    const std::string photo1 = folder.path().string() + "/photo/1A/001_\xD5\xC5\xC8\xFD.jpg";
    const std::string photo3 = folder.path().string() + "/photo/003_a_b.jpg";
    // Row 3's TAB and CR LF pass through unchanged, and six empty fields follow its four values.
    EXPECT_EQ(content.bytes, header + "001\t\xD5\xC5\xC8\xFD\t1A\td4\t\t\t\t\t\td10\t" + photo1 +
                                 "\r\n"
                                 "002\t\t\t\t\t\t\t\t\t\t\r\n"
                                 "003\ta\tb\t\tline\r\nbreak\t\t\t\t\t\t\t" +
                                 photo3 + "\r\n");
    EXPECT_EQ(content.replaced_characters, 0u);
}

TEST(record_export, an_empty_list_gives_the_header_only) {
    std::vector<std::string> heading = captions;
    heading[2] = "1A";
    EXPECT_EQ(record_export_bytes(heading, {}, photos_under("/nonexistent")).bytes, header);
    // Missing captions are empty fields too.
    EXPECT_EQ(record_export_bytes({}, {}, photos_under("/nonexistent")).bytes,
              std::string(10, '\t') + "\xD3\xD0\xCE\xDE\xCD\xBC\xC6\xAC\r\n");
}

// Each multi-byte sequence GBK cannot hold becomes one question mark, not one per byte, and the
// stray byte becomes one too: 1 + 2 + 1 = 4.
TEST(record_export, characters_that_gbk_lacks_become_question_marks_and_are_counted) {
    const rows_t rows = {{"\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80z", "\xFF"}};
    const record_export_content content = record_export_bytes({}, rows, photos_under("/none"));
    EXPECT_EQ(content.bytes.substr(content.bytes.find("\r\n") + 2),
              "?\ta??z\t?\t\t\t\t\t\t\t\t\r\n");
    EXPECT_EQ(content.replaced_characters, 4u);
}

TEST(record_export, names_the_file_after_the_table_and_the_date_and_time) {
    // Characters a file name cannot carry, such as / and :, become underscores; the brackets stay.
    EXPECT_EQ(record_export_file_name("[学生]", may_first()), "[学生]_2024-05-01_08-05-09.txt");
    EXPECT_EQ(record_export_file_name("[初三/2:班]", may_first()),
              "[初三_2_班]_2024-05-01_08-05-09.txt");
}

TEST(record_export, writes_the_file_into_the_folder_and_replaces_one_of_the_same_name) {
    temporary_folder folder;
    const rows_t rows = {{"001", "张三"}};
    const auto result = export_record_list(folder.path(), "[学生]", may_first(), captions, rows,
                                           photos_under(folder.path()));
    ASSERT_TRUE(result.written) << result.failure.detail;
    EXPECT_EQ(result.file, folder / "[学生]_2024-05-01_08-05-09.txt");
    EXPECT_EQ(read_file_bytes(result.file),
              record_export_bytes(captions, rows, photos_under(folder.path())).bytes);

    // The same name and time again replaces the first file, so the folder still holds one file
    // whose bytes now match an empty list.
    const auto again = export_record_list(folder.path(), "[学生]", may_first(), captions, {},
                                          photos_under(folder.path()));
    ASSERT_TRUE(again.written) << again.failure.detail;
    EXPECT_EQ(read_file_bytes(result.file),
              record_export_bytes(captions, {}, photos_under(folder.path())).bytes);
    EXPECT_EQ(file_count(folder.path()), 1u);
}

// With the folder read-only, an unprivileged export must fail with no_permission naming the
// folder, keep the older file unchanged and leave no other file.
TEST(record_export, a_folder_that_cannot_be_written_fails_and_leaves_nothing) {
    temporary_folder folder;
    const auto old_file = folder / "[学生]_2024-05-01_08-05-09.txt";
    write_file_bytes(old_file, "older export");
    chmod(old_file.c_str(), 0644);
    chmod(folder.path().c_str(), 0555);
    EXPECT_TRUE(as_unprivileged_user([&] {
        const auto result = export_record_list(folder.path(), "[学生]", may_first(), captions,
                                               {{"001"}}, photos_under(folder.path()));
        return !result.written && result.failure.cause == file_cause::no_permission &&
               result.failure.path == folder.path();
    }));
    chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(read_file_bytes(old_file), "older export");
    EXPECT_EQ(file_count(folder.path()), 1u);

    // A folder that does not exist fails with folder_missing and that folder's path.
    const auto missing = export_record_list(folder / "gone", "[学生]", may_first(), captions, {},
                                            photos_under(folder.path()));
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(missing.failure.cause, file_cause::folder_missing);
    EXPECT_EQ(missing.failure.path, folder / "gone");
}
