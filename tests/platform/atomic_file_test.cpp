#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "support/log_capture.h"
#include "support/restricted_step.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

std::size_t files_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

}  // namespace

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
    EXPECT_EQ(files_in(folder.path()), 1u);
}

TEST(atomic_file, a_write_into_a_read_only_folder_fails_and_leaves_the_old_file) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    write_file_bytes(file, "[photo]\r\nphoto_width=300\r\n");
    chmod(file.c_str(), 0644);
    chmod(folder.path().c_str(), 0555);
    EXPECT_FALSE(as_unprivileged_user([&] {
        file_failure failure;
        return write_ini_value(file, "photo", "photo_width", "640", &failure) ||
               failure.cause != file_cause::no_permission || failure.path != folder.path();
    }));
    EXPECT_EQ(read_file_bytes(file), "[photo]\r\nphoto_width=300\r\n");
}

TEST(atomic_file, a_write_that_runs_out_of_space_fails_and_leaves_the_old_file) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    const std::string old_content = "[photo]\r\nphoto_width=300\r\n";
    write_file_bytes(file, old_content);
    EXPECT_TRUE(with_file_size_limit(16, [&] {
        file_failure failure;
        return !write_file_atomically(file, std::string(4096, 'x'), &failure) &&
               failure.cause == file_cause::too_large && failure.path == file;
    }));
    EXPECT_EQ(read_file_bytes(file), old_content);
    EXPECT_EQ(files_in(folder.path()), 1u);
}

TEST(atomic_file, names_up_to_the_longest_a_folder_holds_are_written) {
    temporary_folder folder;
    for (const std::size_t length : {248u, 251u, 255u}) {
        const auto file = folder / (std::string(length - 4, 'n') + ".ini");
        file_failure failure;
        EXPECT_TRUE(write_file_atomically(file, "content", &failure))
            << length << " " << failure.detail;
        EXPECT_EQ(read_file_bytes(file), "content");
    }
    // One byte more is refused by the file system, and the reason says so.
    const auto too_long = folder / (std::string(252, 'n') + ".ini");
    file_failure failure;
    EXPECT_FALSE(write_file_atomically(too_long, "x", &failure));
    EXPECT_EQ(failure.cause, file_cause::name_too_long) << failure.detail;
    EXPECT_EQ(failure.path, too_long);
    EXPECT_EQ(files_in(folder.path()), 3u);  // no temporary file left
}

TEST(atomic_file, a_failed_write_names_what_stands_in_its_way_and_logs_the_system_words) {
    temporary_folder folder;
    write_file_bytes(folder / "photo", "a file where the photo folder should be");
    fs::create_directory(folder / "taken.jpg");
    const struct {
        const char* what;
        fs::path file;
        file_cause cause;
        fs::path named;
        int error;
    } cases[] = {
        {"a file where a folder should be", folder / "photo/高一(1)班/1.jpg",
         file_cause::file_in_place, folder / "photo", ENOTDIR},
        {"a missing folder", folder / "gone/1.jpg", file_cause::folder_missing, folder / "gone",
         ENOENT},
        {"a folder where the file should be", folder / "taken.jpg", file_cause::folder_in_place,
         folder / "taken.jpg", EISDIR},
    };
    for (const auto& c : cases) {
        log_capture log;
        file_failure failure;
        EXPECT_FALSE(write_file_atomically(c.file, "photo", &failure)) << c.what;
        EXPECT_EQ(failure.cause, c.cause) << c.what;
        EXPECT_EQ(failure.path, c.named) << c.what;
        EXPECT_EQ(failure.detail, std::strerror(c.error)) << c.what;
        const auto lines = log.messages("tavrosin.files");
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(std::strerror(c.error)), std::string::npos) << lines[0];
    }
    EXPECT_EQ(files_in(folder.path()), 2u);
    EXPECT_TRUE(fs::is_empty(folder / "taken.jpg"));  // no temporary file left
}

// Sets the modification time of what is at path (not followed) that many minutes back.
void make_older(const fs::path& path, int minutes) {
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - minutes * 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(atomic_file, a_write_removes_the_stale_temporary_files_of_ours_and_nothing_else) {
    temporary_folder folder;
    enum entry_kind { file, sub_folder, link };
    struct left {
        std::string name;
        entry_kind kind;
        int minutes_old;
        bool removed;
    };
    const std::vector<left> entries = {
        {".tavrosin-qC42wO.tmp", file, 7 * 24 * 60, true},  // a store killed a week ago
        {".tavrosin-Zz09aB.tmp", file, 11, true},
        {".tavrosin-w0rk1n.tmp", file, 9, false},  // its writer may still be at work
        // Others' names alike, and things other than files under our names.
        {".tavrosin-qC42w.tmp", file, 60, false},
        {".tavrosin-qC42wO.tmp~", file, 60, false},
        {"tavrosin-qC42wOx.tmp", file, 60, false},
        {".tavrosin-qC4_wO.tmp", file, 60, false},
        {".tavrosin-qC42wO.TMP", file, 60, false},
        {".1.jpg.qC42wO", file, 60, false},
        {".tavrosin-folder.tmp", sub_folder, 60, false},
        {".tavrosin-linked.tmp", link, 60, false},
    };
    for (const left& entry : entries) {
        const fs::path path = folder / entry.name;
        if (entry.kind == file) write_file_bytes(path, "left behind");
        if (entry.kind == sub_folder) fs::create_directory(path);
        if (entry.kind == link) fs::create_symlink(".1.jpg.qC42wO", path);
        make_older(path, entry.minutes_old);
    }
    ASSERT_TRUE(write_file_atomically(folder / "tavrosin.ini", "[photo]\r\n"));
    for (const left& entry : entries)
        EXPECT_NE(fs::exists(fs::symlink_status(folder / entry.name)), entry.removed) << entry.name;
    EXPECT_EQ(read_file_bytes(folder / "tavrosin.ini"), "[photo]\r\n");
}

TEST(atomic_file, a_folder_is_searched_for_stale_temporary_files_at_its_first_write_only) {
    temporary_folder folder;
    ASSERT_TRUE(write_file_atomically(folder / "1.jpg", "first"));
    const fs::path stale = folder / ".tavrosin-qC42wO.tmp";
    write_file_bytes(stale, "left behind");
    make_older(stale, 60);
    // Hundreds of stores a day in a folder of thousands of photos: it is not read again.
    ASSERT_TRUE(write_file_atomically(folder / "2.jpg", "second"));
    EXPECT_TRUE(fs::exists(stale));
    // A folder not written yet is.
    fs::create_directory(folder / "班");
    fs::rename(stale, folder / "班" / stale.filename());
    ASSERT_TRUE(write_file_atomically(folder / "班/1.jpg", "first"));
    EXPECT_EQ(files_in(folder / "班"), 1u);
}

// Runs step on a thread on which system call `call` fails with `error`, for every descriptor or,
// when one is given, for calls on that descriptor only (its first argument): a seccomp filter
// holds for the thread that installs it and the threads it starts, and the call is not made.
void with_failing_call(long call, int error, std::optional<int> descriptor,
                       const std::function<void()>& step) {
    std::thread([&] {
        constexpr std::size_t low_word = std::endian::native == std::endian::little ? 0 : 4;
        const __u8 past_descriptor_test = descriptor ? 3 : 1;
        std::vector<sock_filter> filter = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, past_descriptor_test),
        };
        if (descriptor) {
            filter.push_back(
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0]) + low_word));
            filter.push_back(
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(*descriptor), 0, 1));
        }
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(error)));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
        ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
        step();
    }).join();
}

// The descriptor that the next open will get: the lowest one free.
int next_descriptor() {
    const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(descriptor);
    return descriptor;
}

// A network file system may report a lost write only when the file is flushed or closed; the
// operator is told that cause, not one left behind by an earlier call (the stat of a new file).
TEST(atomic_file, a_write_that_fails_when_flushed_or_closed_is_told_by_that_failure) {
    const struct {
        long call;
        int error;
        bool file_exists;
        const char* cause_text;
    } cases[] = {
        {SYS_close, EIO, false, "系统出错（详情见日志）"},
        {SYS_close, EDQUOT, true, "磁盘空间已满（或超出了磁盘配额）"},
        {SYS_fsync, EIO, true, "系统出错（详情见日志）"},
        {SYS_fsync, EDQUOT, false, "磁盘空间已满（或超出了磁盘配额）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call == SYS_close ? "close " : "fsync ") +
                     std::strerror(c.error) + (c.file_exists ? ", file there" : ", new file"));
        temporary_folder folder;
        const fs::path file = folder / "1.jpg";
        if (c.file_exists) write_file_bytes(file, "old photo");
        log_capture log;
        file_failure failure;
        bool written = true;
        // The temporary file is the first thing the write opens.
        const int temporary = next_descriptor();
        with_failing_call(c.call, c.error, temporary,
                          [&] { written = write_file_atomically(file, "new photo", &failure); });
        // A refused close left the descriptor open.
        if (c.call == SYS_close) {
            EXPECT_EQ(::close(temporary), 0);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(failure.detail, std::strerror(c.error));
        EXPECT_EQ(file_failure_text(failure),
                  "无法写入“" + file.string() + "”，" + c.cause_text + "。");
        const auto lines = log.messages("tavrosin.files");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::strerror(c.error)), std::string::npos) << lines[0];
        if (c.file_exists) {
            EXPECT_EQ(read_file_bytes(file), "old photo");
        }
        EXPECT_EQ(files_in(folder.path()), c.file_exists ? 1u : 0u);  // no temporary file left
    }
}

// Two writers of one new file start together, round after round: each round exactly one
// writes and the other is told the file exists, and the file holds the winner's bytes.
void race_for_new_files(const fs::path& folder) {
    constexpr std::size_t rounds = 50;
    const std::string bytes[2] = {std::string(100000, 'a'), std::string(100000, 'b')};
    for (std::size_t round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const fs::path file = folder / (std::to_string(round) + ".jpg");
        file_write outcomes[2];
        std::latch start(2);
        const auto writer = [&](int which) {
            start.arrive_and_wait();
            outcomes[which] =
                write_file_atomically(file, bytes[which], existing_file::keep, nullptr);
        };
        { const std::jthread first(writer, 0), second(writer, 1); }
        const int winner = outcomes[0] == file_write::written ? 0 : 1;
        EXPECT_EQ(outcomes[winner], file_write::written);
        EXPECT_EQ(outcomes[1 - winner], file_write::exists);
        EXPECT_TRUE(read_file_bytes(file) == bytes[winner]);
    }
    EXPECT_EQ(files_in(folder), rounds);  // no temporary file left
}

TEST(atomic_file, of_two_writers_racing_for_a_new_file_one_writes_the_other_is_told_it_exists) {
    for (const bool renameat2_refused : {false, true}) {
        SCOPED_TRACE(renameat2_refused ? "renameat2 refused" : "renameat2");
        temporary_folder folder;
        // As on a file system without renameat2 (NFS).
        if (renameat2_refused)
            with_failing_call(SYS_renameat2, EINVAL, {}, [&] {
                ASSERT_NE(renameat2(AT_FDCWD, "", AT_FDCWD, "", RENAME_NOREPLACE), 0);
                ASSERT_EQ(errno, EINVAL);
                race_for_new_files(folder.path());
            });
        else
            race_for_new_files(folder.path());
    }
}
