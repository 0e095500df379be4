/*
 * Checks that file_failure_of sorts an errno value into a file_cause, keeps the path and the
 * strerror text as detail, and that file_failure_text turns a failure into one Chinese sentence.
 * That sentence is a fixed prefix naming the path once, followed by a clause chosen by the cause
 * alone.
 */
#include "platform/file_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(file_failure, each_common_cause_is_told_in_chinese_naming_the_path_once) {
    const std::filesystem::path path = std::filesystem::u8path("/照片/高一(1)班/1_张伟.jpg");
    const std::string named = "无法写入“/照片/高一(1)班/1_张伟.jpg”，";
    // Several errno values share one cause and one clause: ENOSPC and EDQUOT both give no_space,
    // and ENOTDIR and EEXIST both give file_in_place. Codes with no cause of their own, such as
    // EIO and EMFILE, fall to other.
    const struct {
        int error;
        file_cause cause;
        std::string text;
    } cases[] = {
        {ENOSPC, file_cause::no_space, "磁盘空间已满（或超出了磁盘配额）。"},
        {EDQUOT, file_cause::no_space, "磁盘空间已满（或超出了磁盘配额）。"},
        {EACCES, file_cause::no_permission, "没有权限。"},
        {EPERM, file_cause::no_permission, "没有权限。"},
        {EROFS, file_cause::read_only, "磁盘是只读的。"},
        {ENAMETOOLONG, file_cause::name_too_long, "文件名太长。"},
        {ENOENT, file_cause::folder_missing, "文件夹不存在。"},
        {EISDIR, file_cause::folder_in_place, "那里是一个文件夹，不是文件。"},
        {ENOTDIR, file_cause::file_in_place, "那里是一个文件，不是文件夹。"},
        {EEXIST, file_cause::file_in_place, "那里是一个文件，不是文件夹。"},
        {ETXTBSY, file_cause::in_use, "文件正被其他程序使用。"},
        {EBUSY, file_cause::in_use, "文件正被其他程序使用。"},
        {EFBIG, file_cause::too_large, "文件太大，超出了允许的大小。"},
        {EIO, file_cause::other, "系统出错（详情见日志）。"},
        {EMFILE, file_cause::other, "系统出错（详情见日志）。"},
    };
    for (const auto& c : cases) {
        const file_failure failure = file_failure_of(c.error, path);
        EXPECT_EQ(failure.cause, c.cause) << c.error;
        EXPECT_EQ(failure.path, path) << c.error;
        EXPECT_EQ(failure.detail, std::strerror(c.error)) << c.error;
        EXPECT_EQ(file_failure_text(failure), named + c.text) << c.error;
    }
    // not_a_file has no errno in this table, so the failure is built directly and its detail is
    // whatever text the caller puts there.
    EXPECT_EQ(file_failure_text({file_cause::not_a_file, path, "not a regular file"}),
              named + "那里不是普通文件（可能是管道或设备）。");
}
