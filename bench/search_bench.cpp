// The search box's costs per keystroke and per focus, on the 20,000-row roster.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "capture/core/record_search.h"
#include "database/database_connection.h"

namespace {

const std::string roster = std::string(TAVROSIN_FIXTURES) + "/roster-big.mdb";

struct counted_list final : suggestion_list {
    std::vector<std::string> items;
    void clear() override { items.clear(); }
    void add(const std::string& value) override { items.push_back(value); }
    int count() const override { return static_cast<int>(items.size()); }
    void set_shown(bool) override {}
};

// One keystroke with initials on: the whole DISTINCT result walked, every value's initials.
void suggestion_rebuild_with_initials(benchmark::State& state) {
    database_connection connection;
    open_database(connection, "mdb", roster, "");
    record_set names = open_suggestion_query(connection, "姓名", "[学生]");
    if (names.record_set_at_end()) state.SkipWithError("roster-big.mdb absent or unreadable");
    counted_list list;
    const char* const typed[] = {"z", "zw", "l", "ly"};
    size_t keystroke = 0;
    for (auto _ : state) {
        std::string last_text;  // every keystroke differs from the last: a full rebuild
        update_suggestions(typed[keystroke++ % 4], list, names, true, last_text);
        benchmark::DoNotOptimize(list.items.data());
    }
}

// The focus entering the box: open the connection and run the DISTINCT query (file cached),
// its result walked once as the first keystroke does.
void suggestion_query_at_focus(benchmark::State& state) {
    database_connection warm_up;
    open_database(warm_up, "mdb", roster, "");
    for (auto _ : state) {
        database_connection connection;
        open_database(connection, "mdb", roster, "");
        record_set names = open_suggestion_query(connection, "姓名", "[学生]");
        size_t values = 0;
        for (; !names.record_set_at_end(); names.move_to_next_record()) ++values;
        benchmark::DoNotOptimize(values);
    }
}

}  // namespace

BENCHMARK(suggestion_rebuild_with_initials)->Unit(benchmark::kMillisecond);
BENCHMARK(suggestion_query_at_focus)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
