#pragma once
// Whole-file writes that never leave a half-written file: the bytes go to a temporary file in
// the same folder, which is flushed to disk and then renamed into place. The temporary file has
// a short name of our own, so that every legal file name can be written, and so that one left
// behind by a writer that was killed is known as ours and removed when a later run first writes
// there.

#include <filesystem>
#include <string_view>

#include "platform/file_failure.h"

// Writes bytes to path; on failure returns false, leaves any old file whole, logs the system's
// words and, if asked, says why in failure.
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           file_failure* failure = nullptr);

enum class existing_file { replace, keep };
enum class file_write { written, exists, failed };

// As above; with existing_file::keep the file is put at path only while nothing is there, tested
// and done in one step, so that of writers racing for one path exactly one writes and the others
// get `exists`, having changed nothing.
file_write write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                 existing_file existing, file_failure* failure);
