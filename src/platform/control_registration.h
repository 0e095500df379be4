#pragma once
// Capture controls: each edition writes its stored control file to the temporary folder and
// records it in a per-user registry of ours, which the capture window looks up. The registry only
// records; nothing is ever loaded or run from the temporary folder.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

// TMPDIR, else /tmp.
std::filesystem::path temporary_folder_path();

// $XDG_CONFIG_HOME/tavrosin/controls.ini, else ~/.config/tavrosin/controls.ini.
std::filesystem::path control_registry_path();
// The lock file beside it, under which changes of the registry take turns.
std::filesystem::path control_registry_lock_path();

// How long a change of the registry waits for its lock while other programs change it. Each
// holds it only to rewrite the small file, but on a busy machine a queue of them, each waiting on
// its disk write, takes seconds.
constexpr std::chrono::seconds registry_lock_wait(30);

enum class registration { recorded, lock_timed_out, failed };

// Records file as the control of class_id. Other than recorded when the registry cannot be changed
// (its lock not had within lock_wait, or the file not written), which is logged
// (tavrosin.controls) with the reason.
registration register_control(const std::string& class_id, const std::filesystem::path& file,
                              std::chrono::seconds lock_wait = registry_lock_wait);

// Removes the record when it names this file. False, logged as above, when such a record stays.
bool unregister_control(const std::string& class_id, const std::filesystem::path& file,
                        std::chrono::seconds lock_wait = registry_lock_wait);

// The file registered for class_id, if any.
std::optional<std::filesystem::path> registered_control(const std::string& class_id);
