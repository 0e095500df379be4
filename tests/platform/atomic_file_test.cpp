#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

TEST(atomic_file, replaces_the_whole_file_and_keeps_its_permissions) {
    temporary_folder folder;
    const auto file = folder / "a.ini";
    write_file_bytes(file, "old");
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(write_file_atomically(file, "new content"));
    EXPECT_EQ(read_file_bytes(file), "new content");
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(atomic_file, a_write_into_a_read_only_folder_fails_and_leaves_the_old_file) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    write_file_bytes(file, "[photo]\r\nphoto_width=300\r\n");
    chmod(file.c_str(), 0644);
    chmod(folder.path().c_str(), 0555);
    EXPECT_FALSE(as_unprivileged_user([&] {
        std::string error;
        return write_ini_value(file, "photo", "photo_width", "640", &error) || error.empty();
    }));
    EXPECT_EQ(read_file_bytes(file), "[photo]\r\nphoto_width=300\r\n");
}

TEST(atomic_file, a_write_that_runs_out_of_space_fails_and_leaves_the_old_file) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    const std::string old_content = "[photo]\r\nphoto_width=300\r\n";
    write_file_bytes(file, old_content);
    EXPECT_FALSE(with_file_size_limit(
        16, [&] { return write_file_atomically(file, std::string(4096, 'x')); }));
    EXPECT_EQ(read_file_bytes(file), old_content);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}
