#pragma once
// tavrosin.ini: the one configuration file that the capture program and the settings program
// share, in the program folder.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"

// program folder / "tavrosin.ini"
std::filesystem::path configuration_file_path();

// Writes the entries key by key, in order, each into its section, every other line of the file
// kept, and replaces the file once: a failure leaves it byte for byte as it was, and error then
// says why in Chinese for the operator, naming the key whose value the file cannot hold, or the
// file and what keeps it from being written.
bool write_configuration_entries(const std::filesystem::path& file,
                                 const std::vector<ini_entry>& entries, std::string* error);

// [display] display1 to display10 into a program's display_field_1 to display_field_10; a
// missing key reads as "".
template <typename State>
void read_display_fields(const ini_contents& configuration, State& state) {
    std::string* const display_fields[] = {&state.display_field_1, &state.display_field_2,
                                           &state.display_field_3, &state.display_field_4,
                                           &state.display_field_5, &state.display_field_6,
                                           &state.display_field_7, &state.display_field_8,
                                           &state.display_field_9, &state.display_field_10};
    for (int i = 0; i < 10; ++i)
        *display_fields[i] = configuration.value("display", "display" + std::to_string(i + 1), "");
}
