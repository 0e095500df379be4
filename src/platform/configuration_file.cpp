#include "platform/configuration_file.h"

#include "platform/program_folder.h"

std::filesystem::path configuration_file_path() { return program_file("tavrosin.ini"); }
