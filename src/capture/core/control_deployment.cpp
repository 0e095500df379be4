/*
 * Places the edition's capture control file in the temporary folder and registers its class id,
 * and later removes that registration. deploy_control records the path in capture_state before
 * anything else, so remove_control works on the same path even when placing failed.
 * place_control_file decides whether a usable file is present before any registration is tried.
 */
#include "capture/core/control_deployment.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/control_registration.h"
#include "platform/log_categories.h"

namespace {

QString text_of(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Whether a control file is at path afterwards: the one found there, or the stored one written;
// reason says why not.
bool place_control_file(const std::filesystem::path& path, std::string_view stored,
                        std::string& reason) {
    std::error_code error;
    // Only a path reported as not_found leads to writing. A directory, another kind of entry or a
    // failed lookup is reported in reason, and nothing is written.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_regular_file(status)) return true;
    if (status.type() != std::filesystem::file_type::not_found) {
        reason = error ? error.message() : "something other than a file is there";
        return false;
    }
    file_failure failure;
    if (write_file_atomically(path, stored, &failure)) return true;
    reason = failure.detail;
    return false;
}

}  // namespace

void deploy_control(capture_state& state, const edition& edition) {
    const std::filesystem::path path = temporary_folder_path() / edition.control_file_name;
    // Both fields are set before placing, so a timeout flag from an earlier call never carries
    // over, and the path is recorded even on failure.
    state.control_temp_path = path.string();
    state.control_registration_timed_out = false;
    std::string reason;
    if (!place_control_file(path, edition.stored_control(), reason)) {
        qCWarning(log_controls).noquote() << "capture control" << text_of(path)
                                          << "not registered:" << QString::fromStdString(reason);
        return;
    }
    // register_control logs its own failure.
    state.control_registration_timed_out =
        register_control(edition.control_class_id, path) == registration::lock_timed_out;
}

void remove_control(const capture_state& state, const edition& edition) {
    unregister_control(edition.control_class_id, state.control_temp_path);  // logs its own failure
}
