// What the tables kept in memory take per row beyond their text (the allocator's count), and the
// time to read them: the 20,000-row Access roster, and workbooks of 2,000, 20,000 and 4 x 50,000
// rows built for the run.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/database_connection.h"
#include "database/xls/workbook_builder.h"

namespace {

// glibc counts small allocations in uordblks and mapped blocks in hblkhd, so the two are added to
// cover all the memory handed out.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Opens the file and reads every table whole, keeping them; prints per row what they take.
void measure(const char* label, const std::string& path, const std::string& kind) {
    // Freeing the cached tables first means the baseline holds no earlier file's tables and this
    // file is read anew.
    clear_database_cache();
    const std::size_t before = heap_in_use();
    const auto start = std::chrono::steady_clock::now();
    database_connection connection;
    open_database(connection, kind, path, "");
    // Each table's record set stays here until measure returns, so the heap count after the loop
    // still includes every table.
    std::vector<record_set> kept;
    std::size_t text = 0, rows = 0;
    for (const std::string& table : connection.listed_tables()) {
        record_set records = connection.query_records("select * from " + bracketed_name(table));
        // Every field of every row is read, and its size is added to the text total that the
        // per-row figure subtracts.
        for (; !records.record_set_at_end(); records.move_to_next_record(), ++rows)
            for (int field = 1; field <= records.field_count(); ++field)
                text += records.record_field_view(field).size();
        kept.push_back(records);
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::size_t taken = heap_in_use() - before;
    // With 3,000,000 bytes taken, 1,000,000 of text and 20,000 rows, this prints 100.0 bytes a
    // row; with no rows it prints 0.0.
    std::printf("%-22s %8zu rows %8.1f ms %10zu bytes kept %7.1f bytes a row above its text\n",
                label, rows, milliseconds, taken,
                rows ? (static_cast<double>(taken) - static_cast<double>(text)) / rows : 0.0);
}

// For example, numbered("班", 7) gives "班7".
std::string numbered(const char* prefix, int number) {
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

void measure_workbook(int sheets, int rows) {
    std::vector<xls_test::text_sheet> book;
    for (int s = 0; s < sheets; ++s) {
        // The sheet starts with a header row of six column names; the data rows follow it.
        xls_test::text_sheet sheet{numbered("S", s),
                                   {{"学号", "姓名", "性别", "班级", "日期", "备注"}}};
        // Row 45 gives 100045, 张三45, 男, 班5, 2020-01-15; names repeat every 97 rows, classes every
        // 40 and dates every 20.
        for (int r = 0; r < rows; ++r)
            sheet.rows.push_back({std::to_string(100000 + r), numbered("张三", r % 97),
                                  r % 2 ? "男" : "女", numbered("班", r % 40),
                                  numbered("2020-01-", 10 + r % 20), ""});
        book.push_back(std::move(sheet));
    }
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "database_memory_bench.xls";
    std::ofstream(path, std::ios::binary) << xls_test::text_workbook(book);
    // The built sheets are freed before the measurement, so only the file on disk is read back.
    book = {};
    std::string label = std::to_string(sheets);
    label += " x " + std::to_string(rows) + " .xls";
    measure(label.c_str(), path.string(), "xls");
    std::filesystem::remove(path);
}

}  // namespace

int main() {
    const std::filesystem::path roster =
        std::filesystem::path(TAVROSIN_FIXTURES) / "roster-big.mdb";
    // The Access roster is measured only when its fixture is present; the workbooks are built
    // every run.
    if (std::filesystem::exists(roster)) measure("roster-big.mdb", roster.string(), "mdb");
    measure_workbook(1, 2000);
    measure_workbook(1, 20000);
    // 200,000 rows in all, each sheet read as its own table.
    measure_workbook(4, 50000);
    return 0;
}
