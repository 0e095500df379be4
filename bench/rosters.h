#pragma once
// The 20,000-row rosters of the shared test files, one of each kind.

#include <filesystem>
#include <string>

struct roster {
    const char* file;
    const char* kind;
    const char* table;
};

inline const roster access_roster{"roster-big.mdb", "mdb", "[学生]"};
inline const roster workbook_roster{"roster-big.xls", "xls", "[Sheet1$]"};

// A shared test file's path.
inline std::string fixture(const char* name) {
    return (std::filesystem::path(TAVROSIN_FIXTURES) / name).string();
}
