// The photo path rule: every record value becomes one harmless part of a path inside the photo
// folder, and values without unfit characters pass unchanged.

#include "capture/photo/photo_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temporary_folder.h"

namespace {

struct path_case {
    std::string display1, display2, display3;
    // Relative to the folder, so each case reads as the rule's output alone.
    std::string expected;  // after the photo folder and "/"
};

const std::string folder = "/srv/照片/photo";

// The file lies in the folder or in one sub-folder of it, and no part of its path climbs.
bool inside_the_folder(const std::string& path) {
    // lexically_relative works on the text only; a path outside the folder yields a first part of
    // "..".
    const auto relative = std::filesystem::path(path).lexically_relative(folder);
    int parts = 0;
    for (const auto& part : relative) {
        // "." or ".." means the path does not stay inside the folder, and an empty part comes from
        // a trailing slash.
        if (part == "." || part == ".." || part.empty()) return false;
        ++parts;
    }
    // One part is a file in the folder, two a file in one sub-folder.
    return parts == 1 || parts == 2;
}

TEST(photo_path, record_values_become_one_safe_part_each) {
    // For example "..", ".." and "." give "__" twice, joined into "_____", and the sub-folder "_";
    // reserved device names such as CON and COM1 gain a trailing underscore, while COM0 and CONX
    // do not.
    const path_case cases[] = {
        {"1", "", "", "1.jpg"},
        {"1", "张三", "高一(1)班", "高一(1)班/1_张三.jpg"},
        {"1", "", "初三/2", "初三_2/1.jpg"},
        {"a\\b", "", "", "a_b.jpg"},
        {"高二:3班", "", "", "高二_3班.jpg"},
        {"*?<>|\"", "", "", "______.jpg"},
        {"a\tb\x01"
         "c\x1f",
         "", "", "a_b_c_.jpg"},
        {std::string("a\0b", 3), "", "", "a_b.jpg"},
        {"x/../y", "", "", "x_.._y.jpg"},
        {"/etc/passwd", "", "/tmp", "_tmp/_etc_passwd.jpg"},
        {"1", "", "..", "__/1.jpg"},
        {"..", "..", ".", "_/_____.jpg"},
        {"...", "", "", "___.jpg"},
        {". .", "", "", ". ..jpg"},
        {"CON", "", "", "CON_.jpg"},
        {"con", "nul", "Com1", "Com1_/con__nul_.jpg"},
        {"LPT9", "", "", "LPT9_.jpg"},
        {"COM0", "CONX", "", "COM0_CONX.jpg"},
        // In GBK the second bytes of 俓 and 億 are "\" and "|"; the characters pass unchanged.
        {"俓億", "", "", "俓億.jpg"},
        {"", "", "", ".jpg"},
        {"", "李四", "", "_李四.jpg"},
        {"1", "", "", "1.jpg"},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.display1 + " | " + c.display2 + " | " + c.display3);
        const std::string path = photo_file_path(folder, c.display1, c.display2, c.display3);
        EXPECT_EQ(path, folder + "/" + c.expected);
        // The expected text alone is not enough: every result must also stay inside the folder.
        EXPECT_TRUE(inside_the_folder(path));
    }
}

TEST(photo_path, empty_stays_empty_and_nothing_else_becomes_empty) {
    // Only the empty value maps to empty; a dot, a slash, a control character, a reserved name or
    // a blank always leaves a non-empty part.
    EXPECT_EQ(safe_path_part(""), "");
    for (const char* value : {".", "/", "\x01", "NUL", " "})
        EXPECT_FALSE(safe_path_part(value).empty());
}

TEST(photo_path, the_photo_folder_is_created_only_where_nothing_is) {
    temporary_folder program;
    // The folder is program/photo and is created on the first call; the second call returns the
    // same path.
    const std::string photo_folder = prepare_photo_folder(program.path());
    EXPECT_EQ(photo_folder, (program.path() / "photo").string());
    EXPECT_TRUE(std::filesystem::is_directory(program.path() / "photo"));
    EXPECT_EQ(prepare_photo_folder(program.path()), photo_folder);  // already there

    temporary_folder other;
    // A plain file named photo is left untouched rather than replaced by a folder.
    write_file_bytes(other / "photo", "a file");
    prepare_photo_folder(other.path());
    EXPECT_EQ(read_file_bytes(other / "photo"), "a file");
}

TEST(photo_path, a_record_sub_folder_is_created_inside_the_photo_folder) {
    temporary_folder program;
    const std::string photo_folder = prepare_photo_folder(program.path());
    create_record_sub_folder(photo_folder, "高一(1)班");
    create_record_sub_folder(photo_folder, "..");
    // An empty value makes no folder and ".." becomes "__", so exactly 2 sub-folders exist.
    create_record_sub_folder(photo_folder, "");
    EXPECT_TRUE(std::filesystem::is_directory(program / "photo/高一(1)班"));
    EXPECT_TRUE(std::filesystem::is_directory(program / "photo/__"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(photo_folder), {}), 2);
    // Nothing is created beside the photo folder, so ".." did not climb out of it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.path()), {}), 1);
}

}  // namespace
