// The rules behind the settings window, without a window: the dbname rule, where a file name
// points, the table button places, and the all-or-nothing write.

#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/configuration_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "support/restricted_step.h"
#include "support/temporary_folder.h"

namespace {}  // namespace

// dbname_value trims the text. A path below the program folder is stored relative to it, matching
// whole path components with letter case kept; any other text is stored as it is.
TEST(dbname_value, stores_names_inside_the_program_folder_relative_and_others_unchanged) {
    const std::filesystem::path folder = "/srv/照相/prog";
    const struct {
        const char* box;
        const char* stored;
    } cases[] = {
        {"  /srv/照相/prog/data/a.mdb \t", "data/a.mdb"},
        {"/srv/照相/prog/例子.xls", "例子.xls"},
        {"/other/b.xls", "/other/b.xls"},
        {"例子.xls", "例子.xls"},
        {" 例子.xls ", "例子.xls"},  // only dbname is trimmed
        {"", ""},
        // Not inside the folder: another folder of the same name further down, a sibling that
        // shares the name's start, other letter case (a different folder here), the folder
        // itself.
        {"/mnt/old/srv/照相/prog/a.xls", "/mnt/old/srv/照相/prog/a.xls"},
        {"/srv/照相/prog2/a.xls", "/srv/照相/prog2/a.xls"},
        {"/srv/照相/PROG/a.xls", "/srv/照相/PROG/a.xls"},
        {"/srv/照相/prog", "/srv/照相/prog"},
        {"C:\\Prog\\a.mdb", "C:\\Prog\\a.mdb"},
    };
    for (const auto& c : cases) EXPECT_EQ(dbname_value(c.box, folder), c.stored) << c.box;
}

// A name is joined to the program folder unless it starts with "/" or holds a colon. A backslash
// server name therefore counts as relative, and an empty name gives the folder with a trailing
// slash.
TEST(resolve_database_path, puts_names_without_a_colon_or_root_into_the_program_folder) {
    temporary_folder folder;
    set_program_folder(folder.path());
    const std::string base = folder.path().string();
    const struct {
        std::string name, path;
    } cases[] = {
        {"例子.xls", base + "/例子.xls"},
        {"data/a.mdb", base + "/data/a.mdb"},
        {"\\\\server\\share\\a.xls", base + "/\\\\server\\share\\a.xls"},
        {"", base + "/"},
        {"/home/op/a.mdb", "/home/op/a.mdb"},
        {"D:\\other\\b.xls", "D:\\other\\b.xls"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_database_path(c.name), c.path) << c.name;
    // The program folder is global state, so it is cleared for later tests.
    set_program_folder({});
}

// With left 8, top 16 and width 120, button i stands at 8 + (i mod 5) × 120 and 16 + (i / 5) × 25.
// Button 6 (i = 5) therefore starts the second row at (8, 41), and the eleventh starts a third row
// at (8, 66).
TEST(table_button_places, stand_five_a_row_and_twenty_five_pixels_apart) {
    const auto places = table_button_places(11, 8, 16, 120);
    ASSERT_EQ(places.size(), 11u);
    const int expected[][2] = {{8, 16},   {128, 16}, {248, 16}, {368, 16}, {488, 16}, {8, 41},
                               {128, 41}, {248, 41}, {368, 41}, {488, 41}, {8, 66}};
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].left, expected[i][0]) << "table " << i + 1;
        EXPECT_EQ(places[i].top, expected[i][1]) << "table " << i + 1;
    }
    EXPECT_TRUE(table_button_places(0, 8, 16, 120).empty());
}

// The file itself stays writable and only its folder is made read-only. The expected message names
// the folder, not the file, together with the no-permission clause.
TEST(write_configuration_entries, a_read_only_folder_fails_and_leaves_the_file_whole) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    const std::string old_content = "[photo]\r\nphoto_width=300\r\n";
    write_file_bytes(file, old_content);
    chmod(file.c_str(), 0644);
    chmod(folder.path().c_str(), 0555);
    // The lambda returns true for any outcome but the expected failure, so this one check covers
    // both the return value and the exact message.
    EXPECT_FALSE(as_unprivileged_user([&] {
        std::string error;
        const bool written = write_configuration_entries(
            file, {{"database", "dbname", "a.xls"}, {"photo", "photo_width", "413"}}, &error);
        return written || error != "无法写入“" + folder.path().string() + "”，没有权限。";
    }));
    EXPECT_EQ(read_file_bytes(file), old_content);
}

// The message names the key photo_height and states either the character GBK lacks or that the
// value holds a line break or NUL character.
TEST(write_configuration_entries, a_value_the_file_cannot_hold_writes_nothing_and_names_its_key) {
    const struct {
        std::string value, message;
    } cases[] = {
        {"6😀", "photo_height中的“😀”这个字符无法存入tavrosin.ini，请改掉它。"},
        {"姓名\r\n[capture_login]\r\npassword_hash=",
         "photo_height的内容含有换行符或空字符，无法存入tavrosin.ini，请改掉它。"},
        {"4\n5", "photo_height的内容含有换行符或空字符，无法存入tavrosin.ini，请改掉它。"},
        {std::string("4\0", 2),
         "photo_height的内容含有换行符或空字符，无法存入tavrosin.ini，请改掉它。"},
    };
    for (const auto& c : cases) {
        temporary_folder folder;
        const auto file = folder / "tavrosin.ini";
        const std::string old_content = "[photo]\r\nphoto_width=300\r\n";
        write_file_bytes(file, old_content);
        std::string error;
        // The first entry could be written, the second not: neither is.
        EXPECT_FALSE(write_configuration_entries(
            file, {{"photo", "photo_width", "413"}, {"photo", "photo_height", c.value}}, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(read_file_bytes(file), old_content);
    }
}
