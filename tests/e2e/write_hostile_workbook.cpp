// Writes the hostile workbook to the path given, for the end-to-end scripts.

#include <fstream>

#include "support/hostile_workbook.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ofstream out(argv[1], std::ios::binary);
    out << hostile_workbook();
    return out ? 0 : 1;
}
