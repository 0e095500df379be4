#include "platform/control_registration.h"

#include <cstdlib>
#include <system_error>

#include "platform/ini_file.h"

namespace {
constexpr const char* section = "controls";

std::filesystem::path from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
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

bool register_control(const std::string& class_id, const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(control_registry_path().parent_path(), ignored);
    return write_ini_value(control_registry_path(), section, class_id, file.string());
}

bool unregister_control(const std::string& class_id, const std::filesystem::path& file) {
    if (registered_control(class_id) != file) return true;
    return write_ini_value(control_registry_path(), section, class_id, "");
}

std::optional<std::filesystem::path> registered_control(const std::string& class_id) {
    const std::string file = read_ini_value(control_registry_path(), section, class_id, "");
    if (file.empty()) return std::nullopt;
    return std::filesystem::path(file);
}
