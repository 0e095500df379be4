#include "platform/control_registration.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/file_failure.h"
#include "platform/ini_file.h"
#include "platform/log_categories.h"

namespace {
constexpr const char* section = "controls";

std::filesystem::path from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// Both editions may change the registry at the same moment: each change reads, edits and
// replaces the whole file, so changes take turns under a lock file beside it. The wait is
// bounded; a lock that is not had in time fails the change.
class registry_lock {
  public:
    explicit registry_lock(std::chrono::seconds lock_wait) {
        const std::filesystem::path path = control_registry_lock_path();
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            failure_ = "cannot create " + path.parent_path().string() + ": " + error.message();
            return;
        }
        descriptor_ =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (descriptor_ < 0) {
            const int error = errno;
            failure_ = "cannot open the lock " + path.string() + ": " + std::strerror(error);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + lock_wait;
        while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK && error != EINTR) {
                failure_ = "cannot take the lock " + path.string() + ": " + std::strerror(error);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                timed_out_ = true;
                failure_ = "cannot take the lock " + path.string() + ": timed out after " +
                           std::to_string(lock_wait.count()) +
                           " s, other programs held it all that time";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~registry_lock() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    registry_lock(const registry_lock&) = delete;
    registry_lock& operator=(const registry_lock&) = delete;
    bool held() const { return failure_.empty(); }
    // Not held only because others held it for the whole wait.
    bool timed_out() const { return timed_out_; }
    // Why the lock is not held.
    const std::string& failure() const { return failure_; }

  private:
    int descriptor_ = -1;
    bool timed_out_ = false;
    std::string failure_;
};

void log_failure(const std::filesystem::path& file, const char* outcome,
                 const std::string& reason) {
    qCWarning(log_controls).noquote() << "capture control" << QString::fromStdString(file.string())
                                      << outcome << QString::fromStdString(reason);
}
// The file and the system's words, for the log.
std::string write_failure(const file_failure& failure) {
    return failure.path.string() + ": " + failure.detail;
}

}  // namespace

std::filesystem::path temporary_folder_path() {
    const std::filesystem::path folder = from_environment("TMPDIR");
    return folder.empty() ? "/tmp" : folder;
}

std::filesystem::path control_registry_path() {
    std::filesystem::path base = from_environment("XDG_CONFIG_HOME");
    if (base.empty()) base = from_environment("HOME") / ".config";
    return base / "tavrosin" / "controls.ini";
}

std::filesystem::path control_registry_lock_path() {
    return control_registry_path().string() + ".lock";
}

registration register_control(const std::string& class_id, const std::filesystem::path& file,
                              std::chrono::seconds lock_wait) {
    const registry_lock lock(lock_wait);
    file_failure failure;
    if (lock.held() &&
        write_ini_value(control_registry_path(), section, class_id, file.string(), &failure))
        return registration::recorded;
    log_failure(file, "not registered:", lock.held() ? write_failure(failure) : lock.failure());
    return lock.timed_out() ? registration::lock_timed_out : registration::failed;
}

bool unregister_control(const std::string& class_id, const std::filesystem::path& file,
                        std::chrono::seconds lock_wait) {
    // Another file's record, or none, is not ours to remove: nothing to take the lock for. The
    // registry is replaced whole, so reading it needs no lock.
    if (registered_control(class_id) != file) return true;
    const registry_lock lock(lock_wait);
    file_failure failure;
    if (lock.held() && (registered_control(class_id) != file ||
                        write_ini_value(control_registry_path(), section, class_id, "", &failure)))
        return true;
    log_failure(file, "still registered:", lock.held() ? write_failure(failure) : lock.failure());
    return false;
}

std::optional<std::filesystem::path> registered_control(const std::string& class_id) {
    const std::string file = read_ini_value(control_registry_path(), section, class_id, "");
    if (file.empty()) return std::nullopt;
    return std::filesystem::path(file);
}
