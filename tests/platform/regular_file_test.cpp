/*
 * Tests bounded reads of regular files. read_regular_file returns missing, read, or unreadable
 * together with a file_failure. regular_file::open keeps the file open, and size, read_all,
 * read_at and name_of_open_file work on the file checked at open even after the path changes.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/non_files.h"
#include "support/temporary_folder.h"

namespace {

// Appends through a separate stream, so the already opened regular_file sees the file grow from
// outside.
void append(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

}  // namespace

TEST(regular_file, only_regular_files_are_read_and_nothing_else_blocks) {
    for (const non_file& thing : non_files()) {
        temporary_folder folder;
        const auto path = folder / "tavrosin.ini";
        thing.make(path);
        std::string bytes = "old";
        file_failure failure;
        EXPECT_EQ(read_regular_file(path, bytes, 1 << 20, &failure), file_status::unreadable)
            << thing.what;
        // On failure the output string is emptied, not left holding "old".
        EXPECT_EQ(bytes, "") << thing.what;
        // A folder standing at the path is reported as folder_in_place; any other non-file is
        // reported as not_a_file.
        EXPECT_EQ(failure.cause, std::filesystem::is_directory(path) ? file_cause::folder_in_place
                                                                     : file_cause::not_a_file)
            << thing.what;
        EXPECT_EQ(failure.path, path) << thing.what;
        EXPECT_EQ(failure.detail, "not a regular file") << thing.what;
        EXPECT_FALSE(regular_file::open(path, 1 << 20)) << thing.what;
    }
}

TEST(regular_file, missing_files_and_the_size_bound) {
    temporary_folder folder;
    std::string bytes;
    EXPECT_EQ(read_regular_file(folder / "absent", bytes, 100), file_status::missing);

    write_file_bytes(folder / "eleven", "eleven byte");
    file_failure failure;
    // The bound is inclusive: the 11-byte file fails with a bound of 10 and is read with a bound
    // of 11.
    EXPECT_EQ(read_regular_file(folder / "eleven", bytes, 10, &failure), file_status::unreadable);
    EXPECT_EQ(failure.cause, file_cause::too_large);
    EXPECT_EQ(failure.path, folder / "eleven");
    EXPECT_EQ(failure.detail, "larger than 10 bytes");
    EXPECT_EQ(read_regular_file(folder / "eleven", bytes, 11), file_status::read);
    EXPECT_EQ(bytes, "eleven byte");

    // A symbolic link to a regular file is followed and read.
    std::filesystem::create_symlink(folder / "eleven", folder / "link");
    EXPECT_EQ(read_regular_file(folder / "link", bytes, 11), file_status::read);
    EXPECT_EQ(bytes, "eleven byte");
}

TEST(regular_file, a_file_that_grows_after_the_open_is_read_to_its_end_within_the_bound) {
    temporary_folder folder;
    const auto path = folder / "growing";
    write_file_bytes(path, "0123456789");
    const auto file = regular_file::open(path, 100);
    ASSERT_TRUE(file);
    // size() is taken at open. read_all reads on to the current end, so 10 + 50 = 60 bytes. After
    // another 50 bytes the total of 110 exceeds the bound of 100 and the read fails.
    EXPECT_EQ(file->size(), 10u);
    append(path, std::string(50, 'x'));
    std::string bytes;
    file_failure failure;
    ASSERT_TRUE(file->read_all(bytes));
    EXPECT_EQ(bytes.size(), 60u);
    append(path, std::string(50, 'y'));
    EXPECT_FALSE(file->read_all(bytes, &failure));
    EXPECT_EQ(failure.cause, file_cause::too_large);
    EXPECT_EQ(failure.detail, "larger than 100 bytes");

    // read_at reads count bytes from an offset. Asking for bytes 100 to 119 of the 110-byte file
    // runs past its end and is reported as a shrink.
    EXPECT_TRUE(file->read_at(2, 3, bytes));
    EXPECT_EQ(bytes, "234");
    EXPECT_FALSE(file->read_at(100, 20, bytes, &failure));
    EXPECT_EQ(failure.cause, file_cause::other);
    EXPECT_EQ(failure.detail, "the file shrank while being read");
}

TEST(regular_file, its_name_keeps_opening_the_file_that_was_checked) {
    temporary_folder folder;
    const auto path = folder / "例子.mdb";
    write_file_bytes(path, "checked");
    const auto file = regular_file::open(path, 100);
    ASSERT_TRUE(file);
    // Another thing now stands under the name.
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    std::string bytes;
    // name_of_open_file yields a name that still reaches the opened file after a FIFO took its
    // path, so reading through it returns the original bytes.
    EXPECT_EQ(read_regular_file(file->name_of_open_file(), bytes, 100), file_status::read);
    EXPECT_EQ(bytes, "checked");
}
