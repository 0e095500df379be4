#pragma once
// tavrosin.ini as the capture program reads it, and its default content.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "capture/core/capture_state.h"
#include "platform/configuration_file.h"
#include "platform/text_number.h"

// The default content, 44 lines in GBK with CR LF ends.
std::string_view default_configuration();

// Writes the default content when no file exists; an existing file, even an empty one, is left
// as it is. A failed write is not shown, only logged: the reading then takes the defaults.
void write_default_configuration();

// [database] dbname, made absolute: a value that contains ":" or begins with "/" is taken as it
// stands, any other non-empty value is relative to the program folder.
void read_database_path(capture_state& state);

// Every other key, with the capture program's defaults, truncation and limits; rebuilds
// list_columns.
void read_capture_settings(capture_state& state);
