#include "configuration_file.h"

#include "program_folder.h"

std::filesystem::path configuration_file_path() { return program_file("tavrosin.ini"); }
