#pragma once
// Capture controls: each edition writes its stored control file to the temporary folder and
// records it in a per-user registry of ours, which the capture window looks up. The registry only
// records; nothing is ever loaded or run from the temporary folder.

#include <filesystem>
#include <optional>
#include <string>

// TMPDIR, else /tmp.
std::filesystem::path temporary_folder_path();

// $XDG_CONFIG_HOME/tavrosin/controls.ini, else ~/.config/tavrosin/controls.ini.
std::filesystem::path control_registry_path();

// Records file as the control of class_id. False when the registry cannot be changed (its lock
// not had within 2 s, or the file not written), which is logged (tavrosin.controls) with the
// reason.
bool register_control(const std::string& class_id, const std::filesystem::path& file);

// Removes the record when it names this file. False, logged as above, when such a record stays.
bool unregister_control(const std::string& class_id, const std::filesystem::path& file);

// The file registered for class_id, if any.
std::optional<std::filesystem::path> registered_control(const std::string& class_id);
