#include "platform/control_registration.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/ini_file.h"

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
    registry_lock() {
        const std::filesystem::path path = control_registry_path().string() + ".lock";
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        descriptor_ =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (descriptor_ < 0) return;
        for (int tries = 0; tries < 200; ++tries) {
            if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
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
    bool held() const { return held_; }

  private:
    int descriptor_ = -1;
    bool held_ = false;
};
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

bool register_control(const std::string& class_id, const std::filesystem::path& file) {
    const registry_lock lock;
    return lock.held() &&
           write_ini_value(control_registry_path(), section, class_id, file.string());
}

bool unregister_control(const std::string& class_id, const std::filesystem::path& file) {
    const registry_lock lock;
    if (!lock.held()) return false;
    if (registered_control(class_id) != file) return true;
    return write_ini_value(control_registry_path(), section, class_id, "");
}

std::optional<std::filesystem::path> registered_control(const std::string& class_id) {
    const std::string file = read_ini_value(control_registry_path(), section, class_id, "");
    if (file.empty()) return std::nullopt;
    return std::filesystem::path(file);
}
