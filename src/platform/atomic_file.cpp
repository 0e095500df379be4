#include "platform/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + strerror(errno);
    return false;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::string temporary = (folder / ".").string();
    temporary.append(path.filename().string()).append(".XXXXXX");
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return fail(error, "cannot create a file in " + folder.string());

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat old_status;
    const mode_t mode =
        ::stat(path.c_str(), &old_status) == 0 ? (old_status.st_mode & 07777) : new_file_mode();
    bool ok =
        fchmod(descriptor, mode) == 0 && write_all(descriptor, bytes) && fsync(descriptor) == 0;
    const int saved = errno;
    ok = (::close(descriptor) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (!ok) errno = saved;
    fail(error, "cannot write " + path.string());
    ::unlink(temporary.c_str());
    return false;
}
