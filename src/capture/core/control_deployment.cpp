#include "capture/core/control_deployment.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/control_registration.h"

void deploy_control(capture_state& state, const edition& edition) {
    const std::filesystem::path path = temporary_folder_path() / edition.control_file_name;
    state.control_temp_path = path.string();
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error)
        write_file_atomically(path, edition.stored_control());
    register_control(edition.control_class_id, path);
}

void remove_control(const capture_state& state, const edition& edition) {
    unregister_control(edition.control_class_id, state.control_temp_path);
}
