#pragma once
// Whole-file writes that never leave a half-written file: the bytes go to a temporary file in
// the same folder, which is flushed to disk and then renamed over the old one.

#include <filesystem>
#include <string>
#include <string_view>

// Writes bytes to path; on failure returns false, leaves any old file whole and, if asked,
// says why in error.
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error = nullptr);
