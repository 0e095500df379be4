/*
 * Maps an errno value to the cause the operator is told and builds the Chinese sentence for it.
 * The texts are indexed by the enum's value, so their order must follow file_cause.
 */
#include "platform/file_failure.h"

#include <errno.h>
#include <string.h>

#include <iterator>

namespace {

// cause_of never returns not_a_file; any errno not listed becomes other.
file_cause cause_of(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return file_cause::no_space;
        case EACCES:
        case EPERM:
            return file_cause::no_permission;
        case EROFS:
            return file_cause::read_only;
        case ENAMETOOLONG:
            return file_cause::name_too_long;
        case ENOENT:
            return file_cause::folder_missing;
        case EISDIR:
            return file_cause::folder_in_place;
        case ENOTDIR:
        case EEXIST:
            return file_cause::file_in_place;
        case ETXTBSY:
        case EBUSY:
            return file_cause::in_use;
        case EFBIG:
            return file_cause::too_large;
        default:
            return file_cause::other;
    }
}

// What the operator is told of each cause, in the order of file_cause.
constexpr const char* cause_texts[] = {
    "磁盘空间已满（或超出了磁盘配额）",
    "没有权限",
    "磁盘是只读的",
    "文件名太长",
    "文件夹不存在",
    "那里是一个文件夹，不是文件",
    "那里是一个文件，不是文件夹",
    "文件正被其他程序使用",
    "文件太大，超出了允许的大小",
    "那里不是普通文件（可能是管道或设备）",
    "系统出错（详情见日志）",
};
// Catches a text added or removed without the enum, but not two texts swapped.
static_assert(std::size(cause_texts) == static_cast<std::size_t>(file_cause::other) + 1);

}  // namespace

// detail holds strerror's words for the log, while cause picks the operator's text.
file_failure file_failure_of(int error, std::filesystem::path path) {
    return {cause_of(error), std::move(path), strerror(error)};
}

std::string file_failure_text(const file_failure& failure) {
    // Example: path /x/a.ini with no_space gives 无法写入“/x/a.ini”，磁盘空间已满（或超出了磁盘配额）。
    return "无法写入“" + failure.path.string() + "”，" +
           cause_texts[static_cast<std::size_t>(failure.cause)] + "。";
}
