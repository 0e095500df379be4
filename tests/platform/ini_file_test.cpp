/*
 * Tests the GBK INI reader and writer. read_ini_value looks up one key with names matched
 * regardless of case, write_ini_value and write_ini_values rewrite only the lines they must, and
 * ini_contents gives a whole parsed file with counts of repeated sections and keys. Files hold GBK
 * bytes with CRLF line ends and are compared byte for byte, so expected text is written in UTF-8
 * and converted. Writes that would not read back as themselves, values GBK cannot hold,
 * non-regular files and files over max_ini_file_size are all refused and leave the file as it was.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/text_encoding.h"
#include "support/non_files.h"
#include "support/temporary_folder.h"

namespace {

// Lets test text be written in UTF-8 and stored as the GBK bytes the INI functions read and write.
std::string gbk(const std::string& utf8) { return *utf8_to_gbk(utf8); }

// The sample holds what the read and write cases need: a comment before any section, a comment
// inside a section, padded names and values, an empty value, a quoted value, and a section ending
// in a trailing comment followed by two blank lines.
const std::string sample =
    gbk("; top comment\r\n"
        "[photo]\r\n"
        ";下面是照片设置\r\n"
        "photo_width=300\r\n"
        "  Photo_Height = 400  \r\n"
        "标记字段=\r\n"
        "quoted=\"  spaced  \"\r\n"
        "\r\n"
        "[database]\r\n"
        "dbname=例子.xls\r\n"
        "\r\n"
        "[display]\r\n"
        "display1=序号\r\n"
        ";display3的字段内容可以作分类文件夹\r\n"
        "\r\n"
        "\r\n");

// One lookup; expected is what read_ini_value returns when "DEFAULT" is the fallback.
struct read_case {
    const char* section;
    const char* key;
    const char* expected;
};

}  // namespace

TEST(ini_file, reads_values_and_defaults) {
    temporary_folder folder;
    const auto file = folder / "t.ini";
    write_file_bytes(file, sample);
    const read_case cases[] = {
        {"photo", "photo_width", "300"},
        {"PHOTO", "PHOTO_WIDTH", "300"},    // names match without regard to case
        {"photo", "photo_height", "400"},   // blanks around names and values dropped
        {"photo", "标记字段", ""},          // present and empty: empty, not the default
        {"photo", "quoted", "  spaced  "},  // enclosing quotes dropped
        {"photo", "missing", "DEFAULT"},
        {"nosection", "photo_width", "DEFAULT"},
        {"database", "dbname", "例子.xls"},
        {"display", "display1", "序号"},
        {"display", ";display3的字段内容可以作分类文件夹", "DEFAULT"},  // comments are no keys
        {"database", "photo_width", "DEFAULT"},                         // a key of another section
    };
    for (const read_case& c : cases)
        EXPECT_EQ(read_ini_value(file, c.section, c.key, "DEFAULT"), c.expected)
            << c.section << "/" << c.key;
    // A missing file is no error for reading: the caller's default comes back.
    EXPECT_EQ(read_ini_value(folder / "absent.ini", "photo", "photo_width", "150"), "150");
}

// name only labels a failing case in the test output.
struct write_case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;  // the whole file afterwards, as UTF-8
};

// Each expected file is the sample with exactly one line replaced or inserted, so any other byte
// the writer changes, such as a line end, padding, a comment or a blank line, fails the
// comparison.
TEST(ini_file, a_write_changes_one_entry_and_keeps_every_other_byte) {
    const std::string text = gbk_to_utf8(sample);
    // Replaces only the first occurrence, so old_line must be unique in the sample and present in
    // it.
    const auto replace = [&](const std::string& old_line, const std::string& new_line) {
        std::string result = text;
        result.replace(result.find(old_line), old_line.size(), new_line);
        return result;
    };
    const auto insert_after = [&](const std::string& marker, const std::string& line) {
        std::string result = text;
        result.insert(result.find(marker) + marker.size(), line);
        return result;
    };
    // A replaced line is written in the form key=value with the key spelled as in the call, so the
    // padded Photo_Height line becomes photo_height=480. A new key goes after the section's last
    // entry or comment and before the blank lines that follow it, and a new section is appended at
    // the end of the file.
    const write_case cases[] = {
        {"replace", "photo", "photo_width", "640",
         replace("photo_width=300\r\n", "photo_width=640\r\n")},
        {"replace, other case", "PHOTO", "photo_height", "480",
         replace("  Photo_Height = 400  \r\n", "photo_height=480\r\n")},
        {"replace empty", "photo", "标记字段", "姓名",
         replace("标记字段=\r\n", "标记字段=姓名\r\n")},
        {"new key, end of section before blank lines", "photo", "照片压缩选中项", "2",
         insert_after("quoted=\"  spaced  \"\r\n", "照片压缩选中项=2\r\n")},
        {"new key after a trailing comment", "display", "display2", "",
         insert_after(";display3的字段内容可以作分类文件夹\r\n", "display2=\r\n")},
        {"new section at the end", "capture_login", "account", "管理员",
         text + "[capture_login]\r\naccount=管理员\r\n"},
    };
    for (const write_case& c : cases) {
        temporary_folder folder;
        const auto file = folder / "t.ini";
        write_file_bytes(file, sample);
        ASSERT_TRUE(write_ini_value(file, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(read_file_bytes(file), gbk(c.expected)) << c.name;
        // Reading back proves the written line parses to exactly the value just stored.
        EXPECT_EQ(read_ini_value(file, c.section, c.key, "DEFAULT"), c.value) << c.name;
    }
}

// A missing or empty file gets a section header before its first entry. A last line with no line
// end gets CRLF added before anything is appended, which is why cut.ini ends up with a=1 on its
// own line.
TEST(ini_file, writes_into_missing_empty_and_unterminated_files) {
    temporary_folder folder;
    ASSERT_TRUE(write_ini_value(folder / "new.ini", "photo", "photo_width", "300"));
    EXPECT_EQ(read_file_bytes(folder / "new.ini"), "[photo]\r\nphoto_width=300\r\n");

    write_file_bytes(folder / "empty.ini", "");
    ASSERT_TRUE(write_ini_value(folder / "empty.ini", "photo", "a", "1"));
    EXPECT_EQ(read_file_bytes(folder / "empty.ini"), "[photo]\r\na=1\r\n");

    write_file_bytes(folder / "cut.ini", "[photo]\r\na=1");
    ASSERT_TRUE(write_ini_value(folder / "cut.ini", "photo", "b", "2"));
    ASSERT_TRUE(write_ini_value(folder / "cut.ini", "other", "c", "3"));
    EXPECT_EQ(read_file_bytes(folder / "cut.ini"), "[photo]\r\na=1\r\nb=2\r\n[other]\r\nc=3\r\n");
}

TEST(ini_file, gbk_keys_and_values_round_trip) {
    temporary_folder folder;
    const auto file = folder / "t.ini";
    ASSERT_TRUE(write_ini_value(file, "照片", "照片字体名称", "微软雅黑"));
    EXPECT_EQ(read_file_bytes(file), gbk("[照片]\r\n照片字体名称=微软雅黑\r\n"));
    EXPECT_EQ(read_ini_value(file, "照片", "照片字体名称", ""), "微软雅黑");
}

// The emoji has no GBK form, so the write is refused before the file is touched, and the failure
// detail names that character.
TEST(ini_file, a_value_gbk_cannot_hold_is_refused_and_the_file_kept) {
    temporary_folder folder;
    const auto file = folder / "t.ini";
    write_file_bytes(file, sample);
    file_failure failure;
    EXPECT_FALSE(write_ini_value(file, "photo", "标记字段", "😀", &failure));
    EXPECT_NE(failure.detail.find("😀"), std::string::npos);
    EXPECT_EQ(read_file_bytes(file), sample);
}

// Each case would write a line that reads back as something else: an extra line, a section header,
// a comment or a different key. Every entry is checked before any is written, so the valid
// photo_width entry listed first is not written either.
TEST(ini_file, a_write_whose_line_would_not_read_back_as_itself_is_refused_whole) {
    const std::string injected = "姓名\r\n[capture_login]\r\npassword_hash=";
    const struct {
        std::string section, key, value, field, why;
    } cases[] = {
        {"display", "display1", injected, "[display] display1", "value holds a line break"},
        {"display", "display1", "a\nb", "[display] display1", "value holds a line break"},
        {"display", "display1", "a\rb", "[display] display1", "value holds a line break"},
        {"display", "display1", std::string("a\0b", 3), "[display] display1", "NUL"},
        {"display", "display1\r\n[capture_login]", "x", "[display] display1\\r\\n[capture_login]",
         "key holds a line break"},
        {"capture_login]\r\n[display", "display1", "x", "[capture_login]\\r\\n[display] display1",
         "section holds a line break"},
        {"display", "[capture_login]", "", "[display] [capture_login]", "begin with \"[\""},
        {"display", "password_hash=x", "", "[display] password_hash=x", "cannot hold \"=\""},
        {"display", "; x", "", "[display] ; x", "begin with \"[\" or \";\""},
        {"a]b", "k", "v", "[a]b] k", "cannot hold \"]\""},
    };
    for (const auto& c : cases) {
        temporary_folder folder;
        const auto file = folder / "t.ini";
        write_file_bytes(file, sample);
        file_failure failure;
        // The good entry before the refused one is not written either.
        EXPECT_FALSE(write_ini_values(
            file, {{"photo", "photo_width", "640"}, {c.section, c.key, c.value}}, &failure))
            << c.field;
        EXPECT_EQ(read_file_bytes(file), sample) << c.field;
        EXPECT_EQ(failure.cause, file_cause::other) << c.field;
        EXPECT_EQ(failure.path, file) << c.field;
        // The detail must start with the section and key as they are named, with CR and LF shown
        // as escape text, followed by a colon and then the reason.
        EXPECT_EQ(failure.detail.rfind(c.field + ": ", 0), 0u) << failure.detail;
        EXPECT_NE(failure.detail.find(c.why), std::string::npos) << failure.detail;
    }
}

// Only the first section of a name is read. Its empty password_hash wins, and account, which
// exists only in the second section, reads as the default. The counts still take in the second
// section, whose name differs only in letter case, and its password_hash.
TEST(ini_file, a_second_section_of_a_name_is_counted_and_the_first_one_read_and_written) {
    temporary_folder folder;
    const auto file = folder / "t.ini";
    write_file_bytes(file,
                     "[capture_login]\r\npassword_hash=\r\n[display]\r\ndisplay1=a\r\n"
                     "[Capture_Login]\r\npassword_hash=$argon2id$\r\naccount=op\r\n");
    const ini_contents contents = ini_contents::read(file);
    EXPECT_EQ(contents.status(), file_status::read);
    EXPECT_EQ(contents.value("capture_login", "password_hash", "x"), "");
    EXPECT_EQ(contents.value("capture_login", "account", "vepsa"), "vepsa");
    EXPECT_EQ(contents.section_count("capture_login"), 2u);
    EXPECT_EQ(contents.section_count("display"), 1u);
    EXPECT_EQ(contents.section_count("photo"), 0u);
    EXPECT_EQ(contents.key_count("capture_login", "password_hash"), 2u);
    EXPECT_EQ(contents.key_count("capture_login", "account"), 1u);
    EXPECT_EQ(contents.key_count("display", "password_hash"), 0u);
}

// Case folding must apply to single-byte characters only. A byte-by-byte comparison would fold the
// trail byte of the first pair and would take the third character's trail byte as the end of a
// section name.
TEST(ini_file, names_compare_whole_gbk_characters) {
    // Two characters whose second bytes are "A" and "a", and one whose second byte is "]".
    const std::string upper = gbk_to_utf8("\x81\x41"), lower = gbk_to_utf8("\x81\x61");
    const std::string bracket = gbk_to_utf8("\x81\x5D");
    ASSERT_NE(upper, lower);
    temporary_folder folder;
    const auto file = folder / "t.ini";
    ASSERT_TRUE(write_ini_value(file, upper, "k", "1"));
    // Unlike the refused "a]b", a "]" byte that is part of a two-byte character is accepted in a
    // section name and found again when reading.
    ASSERT_TRUE(write_ini_value(file, bracket + "节", upper, "2"));
    EXPECT_EQ(read_ini_value(file, lower, "k", "none"), "none");
    EXPECT_EQ(read_ini_value(file, upper, "k", "none"), "1");
    EXPECT_EQ(read_ini_value(file, bracket + "节", upper, "none"), "2");
    EXPECT_EQ(read_ini_value(file, bracket + "节", lower, "none"), "none");
}

// For each entry made by non_files, reading falls back to the default and reports unreadable.
// Writing fails with the detail "not a regular file", and the entry's type as seen by
// symlink_status is unchanged, so the writer did not put a file in its place.
TEST(ini_file, what_is_no_regular_file_reads_as_missing_and_is_never_replaced) {
    for (const non_file& thing : non_files()) {
        temporary_folder folder;
        const auto file = folder / "tavrosin.ini";
        thing.make(file);
        const auto kind = std::filesystem::symlink_status(file).type();
        EXPECT_EQ(read_ini_value(file, "photo", "photo_width", "150"), "150") << thing.what;
        EXPECT_EQ(ini_contents::read(file).status(), file_status::unreadable) << thing.what;
        file_failure failure;
        EXPECT_FALSE(write_ini_value(file, "photo", "photo_width", "300", &failure)) << thing.what;
        EXPECT_EQ(failure.path, file) << thing.what;
        EXPECT_EQ(failure.detail, "not a regular file") << thing.what;
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind) << thing.what;
    }
}

// resize_file pads the file with zero bytes after valid first lines. The reader refuses the whole
// file rather than a prefix, and the writer leaves both the size and the first 26 bytes unchanged;
// those bytes are the 7-byte header, the 15-byte entry and two CRLFs.
TEST(ini_file, a_file_beyond_the_size_bound_is_neither_read_nor_replaced) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    write_file_bytes(file, "[photo]\r\nphoto_width=300\r\n");
    std::filesystem::resize_file(file, max_ini_file_size + 1);
    EXPECT_EQ(read_ini_value(file, "photo", "photo_width", "150"), "150");
    EXPECT_FALSE(write_ini_value(file, "photo", "photo_width", "640"));
    EXPECT_EQ(std::filesystem::file_size(file), max_ini_file_size + 1);
    std::string head(26, '\0');
    std::ifstream(file, std::ios::binary).read(head.data(), 26);
    EXPECT_EQ(head, "[photo]\r\nphoto_width=300\r\n");
}
