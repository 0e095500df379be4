// Any byte string as an .xls file: the reader must give tables or a reason, nothing else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/xls/xls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto tables = read_xls_workbook_bytes(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!tables) {
        if (error.empty()) __builtin_trap();  // a failure must say why
        return 0;
    }
    for (const table_data& table : *tables)
        for (const auto& row : table.rows)
            if (row.size() > table.field_names.size()) __builtin_trap();
    return 0;
}
