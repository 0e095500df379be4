// Our whole-process read of a table against mdb-export's, run alternately in one run so that both
// see the same machine: each pair's time ratio, and the median of the ratios.
//
//   mdb_export_comparison [rounds]               the fixture tables below
//   mdb_export_comparison --read FILE TABLE      one read: every field of every row to stdout

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/database_connection.h"

// Passed to posix_spawnp, so each child gets this process's environment.
extern char** environ;

namespace {

// The child side of a measurement writes each row's fields joined by commas, one line per row, to
// stdout; a file that fails to open exits 1.
int read_table(const std::string& file, const std::string& table) {
    database_connection connection;
    if (!connection.open_access_database(file, "")) return 1;
    record_set rows = connection.query_records("select * from " + bracketed_name(table));
    const int fields = rows.field_count();
    std::string line;
    for (; !rows.record_set_at_end(); rows.move_to_next_record()) {
        // The line is cleared rather than made anew, so its buffer carries over from row to row.
        line.clear();
        for (int field = 1; field <= fields; ++field) {
            if (field > 1) line += ',';
            line += rows.record_field_view(field);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}

// Wall time of one process with its output thrown away.
double run_seconds(const std::vector<std::string>& arguments) {
    // posix_spawnp takes non-const char pointers; the strings belong to arguments, which outlives
    // the spawn.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.data()));
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to /dev/null, so both tools write their output at the same cost;
    // stderr is still inherited.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the time covers the whole process, including its
    // start.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // Status starts nonzero, so when the spawn fails and nothing is waited for, the check below
    // still returns -1.
    int status = 1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // A signal or a nonzero exit gives -1, which main reports as a failed run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

// Sorts its own copy; for 3, 1, 2, 4 it returns (2 + 3) / 2 = 2.5, and for an odd count it returns
// the middle value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Here the program runs itself as the child, so our read is timed as a whole process, like
    // mdb-export.
    if (argc == 4 && std::string(argv[1]) == "--read") return read_table(argv[2], argv[3]);
    // A missing or non-numeric argument becomes 21 or 1 respectively, since atoi yields 0 and the
    // minimum is 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // The absolute path of this binary lets the child be spawned without a PATH search.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::filesystem::path fixtures(TAVROSIN_FIXTURES);
    const std::pair<const char*, const char*> tables[] = {
        {"roster-big.mdb", "学生"}, {"nwind.mdb", "Order Details"}, {"nwind.mdb", "Employees"}};
    std::printf("%-16s %-14s %10s %10s %8s\n", "file", "table", "ours ms", "export ms", "ratio");
    for (const auto& [file, table] : tables) {
        const std::string path = (fixtures / file).string();
        if (!std::filesystem::exists(path)) {
            std::printf("%-16s absent\n", file);
            continue;
        }
        std::vector<double> ours, theirs, ratios;
        // Each round times both tools back to back, so a change in machine load falls on both of
        // them.
        for (int round = 0; round < rounds; ++round) {
            const double our_time = run_seconds({self, "--read", path, table});
            const double their_time = run_seconds({"mdb-export", path, table});
            // Any failed run ends the whole comparison with exit status 1.
            if (our_time <= 0 || their_time <= 0) {
                std::printf("%-16s %-14s failed to run\n", file, table);
                return 1;
            }
            ours.push_back(our_time);
            theirs.push_back(their_time);
            // The median of per-pair ratios is printed, not the ratio of medians: for ratios 0.8,
            // 1.0 and 3.0 it is 1.0.
            ratios.push_back(our_time / their_time);
        }
        std::printf("%-16s %-14s %10.1f %10.1f %8.2f\n", file, table, median(ours) * 1000,
                    median(theirs) * 1000, median(ratios));
    }
    return 0;
}
