#pragma once
// The folder of the running program, where the programs keep their files.

#include <filesystem>
#include <string>

std::filesystem::path program_folder();
// Points program_folder() elsewhere (tests); an empty path goes back to the real folder.
void set_program_folder(const std::filesystem::path& folder);
// program_folder() / name, name in UTF-8.
std::filesystem::path program_file(const std::string& name);
