// A 20,000-row roster of each kind: open, query, every field of every row to text; cold (the file
// read anew) and warm (kept from the previous open), and the suggestion query.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "database/database_connection.h"
#include "rosters.h"

namespace {

// Opens, queries and reads every field as the record list does; returns the bytes read.
std::size_t read_everything(const roster& file, const std::string& sql) {
    database_connection connection;
    open_database(connection, file.kind, fixture(file.file), "");
    record_set rows = connection.query_records(sql);
    std::size_t bytes = 0;
    const int fields = rows.field_count();
    for (rows.move_to_first_record(); !rows.record_set_at_end(); rows.move_to_next_record())
        for (int field = 1; field <= fields; ++field) bytes += rows.record_field_view(field).size();
    rows.close_record_set();
    return bytes;
}

void run(benchmark::State& state, const roster& file, const std::string& sql, bool cold) {
    if (!std::filesystem::exists(fixture(file.file))) {
        state.SkipWithError("fixture absent");
        return;
    }
    clear_database_cache();
    if (!cold) read_everything(file, sql);
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();  // freeing the last copy is not part of reading the file
            clear_database_cache();
            state.ResumeTiming();
        }
        bytes = read_everything(file, sql);
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes == 0) state.SkipWithError("nothing read");
    state.counters["bytes"] = static_cast<double>(bytes);
}

void select_all(benchmark::State& state, const roster* file, bool cold) {
    run(state, *file, std::string("select * from ") + file->table, cold);
}

void distinct_names(benchmark::State& state, const roster* file, bool cold) {
    run(state, *file, std::string("select DISTINCT 姓名 from ") + file->table, cold);
}

BENCHMARK_CAPTURE(select_all, mdb_cold, &access_roster, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(select_all, mdb_warm, &access_roster, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(select_all, xls_cold, &workbook_roster, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(select_all, xls_warm, &workbook_roster, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(distinct_names, mdb_cold, &access_roster, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(distinct_names, mdb_warm, &access_roster, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(distinct_names, xls_warm, &workbook_roster, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
