#include "platform/atomic_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/log_categories.h"

namespace {

// Our temporary files: prefix, six random letters or digits, suffix; 20 bytes whatever the name
// of the file written.
constexpr std::string_view temporary_prefix = ".tavrosin-";
constexpr std::string_view temporary_suffix = ".tmp";
constexpr std::string_view temporary_letters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t temporary_random_length = 6;

// A writer touches its temporary file with every write and renames it away within seconds of
// the last one, even on a slow share; one untouched for this long was left by a writer that was
// killed. Should a stalled writer still live, its rename fails and its write is reported as
// failed with the old file whole, so the rule never loses a file.
constexpr time_t stale_after_seconds = 10 * 60;

// The part of path that is no folder, for ENOTDIR: the file standing where a folder should be.
std::filesystem::path first_non_folder(const std::filesystem::path& path) {
    std::filesystem::path part;
    for (const std::filesystem::path& name : path) {
        part /= name;
        std::error_code unknown;
        const std::filesystem::file_status status = std::filesystem::status(part, unknown);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) return part;
    }
    return path;
}

// The failure that errno value error means at path: into the log in the system's words, and into
// failure when asked.
bool fail(file_failure* failure, int error, const char* what, const std::filesystem::path& path) {
    file_failure said = file_failure_of(error, error == ENOTDIR ? first_non_folder(path) : path);
    qCWarning(log_files).noquote() << what << QString::fromStdString(path.string()) << ":"
                                   << QString::fromStdString(said.detail);
    if (failure) *failure = std::move(said);
    return false;
}

bool is_temporary_name(std::string_view name) {
    if (name.size() !=
            temporary_prefix.size() + temporary_random_length + temporary_suffix.size() ||
        !name.starts_with(temporary_prefix) || !name.ends_with(temporary_suffix))
        return false;
    const std::string_view random = name.substr(temporary_prefix.size(), temporary_random_length);
    return std::all_of(random.begin(), random.end(), [](char letter) {
        return temporary_letters.find(letter) != std::string_view::npos;
    });
}

// Whether this is the run's first write in folder. A photo folder holds thousands of photos and
// takes hundreds of stores a day: read once a run, it still yields every temporary file that a
// killed writer of an earlier run left there.
bool first_write_in(const std::filesystem::path& folder) {
    static std::mutex guard;
    static std::set<std::filesystem::path> written_in;
    const std::lock_guard lock(guard);
    return written_in.insert(folder).second;
}

// Removes the temporary files of ours in folder that are stale by `now`, the modification time
// of the temporary file just made there: both times come from the folder's file system, so the
// clock of another machine that shares the folder does not matter.
void remove_stale_temporaries(const std::filesystem::path& folder, time_t now) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        const int error = errno;
        qCWarning(log_files) << "cannot list" << folder.c_str() << strerror(error);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        struct stat status;
        if (!is_temporary_name(entry->d_name) ||
            fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || now - status.st_mtim.tv_sec < stale_after_seconds)
            continue;
        const int error = unlinkat(dirfd(listing), entry->d_name, 0) == 0 ? 0 : errno;
        if (error == 0)
            qCInfo(log_files) << "removed the stale temporary file" << entry->d_name << "in"
                              << folder.c_str();
        else if (error != ENOENT)  // gone already: another writer removed it
            qCWarning(log_files) << "cannot remove the stale temporary file" << entry->d_name
                                 << "in" << folder.c_str() << strerror(error);
    }
    closedir(listing);
}

// Creates a new temporary file of ours in folder, open for writing, with the usual permissions.
int create_temporary(const std::filesystem::path& folder, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[temporary_random_length];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        std::string name(temporary_prefix);
        for (const unsigned char byte : random)
            name += temporary_letters[byte % temporary_letters.size()];
        temporary = (folder / name.append(temporary_suffix)).string();
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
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

std::filesystem::path folder_of(const std::filesystem::path& path) {
    return path.parent_path().empty() ? "." : path.parent_path();
}

// Writes bytes to a new temporary file of ours beside path and flushes it to disk, with the
// permissions of the file at path if there is one; returns its path, or "" having said why.
std::string write_temporary(const std::filesystem::path& path, std::string_view bytes,
                            file_failure* failure) {
    const std::filesystem::path folder = folder_of(path);
    std::string temporary;
    const int descriptor = create_temporary(folder, temporary);
    if (descriptor < 0) {
        fail(failure, errno, "cannot create a file in", folder);
        return {};
    }
    struct stat status;
    if (first_write_in(folder) && fstat(descriptor, &status) == 0)
        remove_stale_temporaries(folder, status.st_mtim.tv_sec);
    const bool keep_mode = ::stat(path.c_str(), &status) == 0;
    // The errno of the step that failed, taken at once: the calls before it (the stat of a new
    // file) and after it leave errno of their own.
    int error = 0;
    if (keep_mode && fchmod(descriptor, status.st_mode & 07777) != 0)
        error = errno;
    else if (!write_all(descriptor, bytes) || fsync(descriptor) != 0)
        error = errno;
    // A network file system may report a failed write only here (EIO, EDQUOT).
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) return temporary;
    fail(failure, error, "cannot write", path);
    ::unlink(temporary.c_str());
    return {};
}

// Puts the temporary file at path, replacing what is there; returns 0, or the errno of the rename.
int place_replacing(const std::string& temporary, const std::filesystem::path& path) {
    return ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

// Puts the temporary file at path only while nothing is there, in one step; returns 0, or the
// errno of the call that failed, EEXIST when something is there.
int place_without_replacing(const std::string& temporary, const std::filesystem::path& path) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // File systems without that rename (NFS): a hard link refuses an existing name as well.
    if (error != EINVAL && error != ENOSYS) return error;
    if (::link(temporary.c_str(), path.c_str()) != 0) return errno;
    // Left, the temporary name is a second name of the file in place: removed once stale.
    if (::unlink(temporary.c_str()) != 0) {
        const int unlink_error = errno;
        qCWarning(log_files) << "cannot remove" << temporary.c_str() << strerror(unlink_error);
    }
    return 0;
}

}  // namespace

file_write write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                 existing_file existing, file_failure* failure) {
    const std::string temporary = write_temporary(path, bytes, failure);
    if (temporary.empty()) return file_write::failed;
    const int error = existing == existing_file::replace ? place_replacing(temporary, path)
                                                         : place_without_replacing(temporary, path);
    if (error == 0) return file_write::written;
    ::unlink(temporary.c_str());
    if (error == EEXIST && existing == existing_file::keep) return file_write::exists;
    // The temporary file was there a moment ago: what is missing now is the folder.
    fail(failure, error, "cannot write", error == ENOENT ? folder_of(path) : path);
    return file_write::failed;
}

bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           file_failure* failure) {
    return write_file_atomically(path, bytes, existing_file::replace, failure) ==
           file_write::written;
}
