/*
 * Opens files read-only without blocking and checks through the open descriptor that each is a
 * regular file within a size bound. Reads then go by offset on that same descriptor. Because every
 * check is made on the descriptor that is kept, later reads see the file that passed them.
 * read_all reads the size seen at open and then on to the real end, refusing growth past the
 * bound. read_regular_file joins the two, clearing bytes on any failure and adding the path that
 * the lower calls leave empty.
 */
#include "platform/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace {

// Stores the reason only when the caller asked for one, and always returns false so failing paths
// can return its result directly.
bool fail(file_failure* failure, file_failure why) {
    if (failure) *failure = std::move(why);
    return false;
}

file_failure too_large(std::uint64_t max_size) {
    return {file_cause::too_large, {}, "larger than " + std::to_string(max_size) + " bytes"};
}

}  // namespace

std::optional<regular_file> regular_file::open(const std::filesystem::path& path,
                                               std::uint64_t max_size, file_failure* failure,
                                               file_status* status) {
    // Each refusal sets the status and fills in the path, which the failures built below leave
    // empty.
    const auto refuse = [&](file_status why, file_failure reason) {
        if (status) *status = why;
        reason.path = path;
        fail(failure, std::move(reason));
        return std::nullopt;
    };
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; O_NOCTTY: a terminal
    // never becomes ours.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        // Only ENOENT counts as missing; a denied permission or any other open error reads as
        // unreadable.
        return refuse(error == ENOENT ? file_status::missing : file_status::unreadable,
                      file_failure_of(error, {}));
    }
    struct stat info;
    if (::fstat(descriptor, &info) != 0) {
        // errno is saved before close, which may overwrite it.
        const int saved = errno;
        ::close(descriptor);
        return refuse(file_status::unreadable, file_failure_of(saved, {}));
    }
    // A folder is told apart from FIFOs, sockets and devices, so the cause says what stands in the
    // file's place.
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return refuse(file_status::unreadable,
                      {S_ISDIR(info.st_mode) ? file_cause::folder_in_place : file_cause::not_a_file,
                       {},
                       "not a regular file"});
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // This checks the size at open; read_all checks the same bound again against bytes added
    // later.
    if (size > max_size) {
        ::close(descriptor);
        return refuse(file_status::unreadable, too_large(max_size));
    }
    if (status) *status = file_status::read;
    // From here the object owns the descriptor and closes it.
    return regular_file(descriptor, size, max_size, info.st_dev, info.st_ino);
}

// The moved-from object is left with -1, so its destructor closes nothing.
regular_file::regular_file(regular_file&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_),
      max_size_(other.max_size_),
      device_(other.device_),
      inode_(other.inode_) {}

regular_file& regular_file::operator=(regular_file&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before the other's is taken. Self-assignment is
        // skipped, since it would close the descriptor being kept.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
        max_size_ = other.max_size_;
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

regular_file::~regular_file() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool regular_file::read_at(std::uint64_t offset, std::size_t count, std::string& bytes,
                           file_failure* failure) const {
    try {
        // bytes is sized first and filled in place, so after a failure it holds count bytes, only
        // some of them read.
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        return fail(failure, {file_cause::other, {}, "not enough memory to read the file"});
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(descriptor_, bytes.data() + done, count - done,
                                    static_cast<off_t>(offset + done));
        // A read cut short by a signal is retried from the same offset.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(failure, file_failure_of(errno, {}));
        // pread returns 0 at end of file. For example, 100 bytes asked for at offset 0 of a file
        // cut to 60 give 60, then 0.
        if (got == 0)
            return fail(failure, {file_cause::other, {}, "the file shrank while being read"});
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool regular_file::read_all(std::string& bytes, file_failure* failure) const {
    if (!read_at(0, static_cast<std::size_t>(size_), bytes, failure)) return false;
    // It may have grown since it was opened: read on to its end, within the bound.
    char more[65536];
    // Each round reads up to 64 KiB at the current end. With a bound of 100 and 90 bytes held, a
    // round returning 20 would make 110 and fails; one returning 10 is appended, and the next
    // round returns 0.
    for (;;) {
        const ssize_t got =
            ::pread(descriptor_, more, sizeof more, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(failure, file_failure_of(errno, {}));
        if (got == 0) return true;
        if (bytes.size() + static_cast<std::size_t>(got) > max_size_)
            return fail(failure, too_large(max_size_));
        bytes.append(more, static_cast<std::size_t>(got));
    }
}

std::string regular_file::name_of_open_file() const {
    // This names the descriptor in Linux's /proc, so it stays valid only while this object keeps
    // the file open.
    return "/proc/self/fd/" + std::to_string(descriptor_);
}

file_status read_regular_file(const std::filesystem::path& path, std::string& bytes,
                              std::uint64_t max_size, file_failure* failure) {
    // Cleared first, so a refused open also leaves bytes empty.
    bytes.clear();
    file_status status = file_status::unreadable;
    const auto file = regular_file::open(path, max_size, failure, &status);
    if (!file) return status;
    if (file->read_all(bytes, failure)) return file_status::read;
    // read_all leaves the path empty, so it is added here; open() has already set it on its own
    // refusals.
    if (failure) failure->path = path;
    bytes.clear();
    return file_status::unreadable;
}
