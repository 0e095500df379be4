// Sorting the record list's 20,000 rows by a column, on the roster's names and birth dates.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "capture/photo/record_sort.h"
#include "database/database_connection.h"

namespace {

// Reads one column of every row of the roster fixture as text, in the order the query returns
// them. If the file cannot be opened or read, the vector comes out short.
std::vector<std::string> roster_column(const std::string& field) {
    database_connection connection;
    open_database(connection, "mdb", std::string(TAVROSIN_FIXTURES) + "/roster-big.mdb", "");
    std::vector<std::string> texts;
    for (record_set rows = connection.query_records("select * from [学生] ");
         !rows.record_set_at_end(); rows.move_to_next_record())
        texts.push_back(rows.read_record_field(field));
    return texts;
}

// The column is read once, outside the timed loop, so only sorted_rows is timed. A roster with any
// row count other than 20,000 marks the benchmark as skipped instead of timing a different load.
void sort_rows_by(benchmark::State& state, const std::string& field, sort_key_type type) {
    const std::vector<std::string> texts = roster_column(field);
    if (texts.size() != 20000) state.SkipWithError("roster-big.mdb absent or unreadable");
    bool ascending = true;
    for (auto _ : state) {
        std::vector<std::size_t> rows = sorted_rows(texts, type, ascending);
        // The direction alternates each iteration, so the reported time averages ascending and
        // descending sorts.
        ascending = !ascending;
        benchmark::DoNotOptimize(rows.data());
    }
}

void sort_by_name_as_text(benchmark::State& state) {
    sort_rows_by(state, "姓名", sort_key_type::text);
}
void sort_by_birth_date(benchmark::State& state) {
    sort_rows_by(state, "出生日期", sort_key_type::date);
}
void sort_by_number(benchmark::State& state) { sort_rows_by(state, "序号", sort_key_type::number); }

}  // namespace

BENCHMARK(sort_by_name_as_text)->Unit(benchmark::kMillisecond);
BENCHMARK(sort_by_birth_date)->Unit(benchmark::kMillisecond);
BENCHMARK(sort_by_number)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
