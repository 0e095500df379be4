// tavrosin.ini grown to 10 MB (a hand-edited or hostile file): what a start of the settings
// program and of the capture program's settings costs, and what "确定" costs.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/configuration_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "settings/settings_file.h"

namespace {

// A program folder whose tavrosin.ini is the default content with about 10 MB of entries and
// comments in [display], ahead of the keys that are read.
class large_configuration {
  public:
    large_configuration() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ini-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        std::ifstream in(TAVROSIN_DEFAULT_CONFIGURATION, std::ios::binary);
        std::string content{std::istreambuf_iterator<char>(in), {}};
        std::string filler;
        for (int n = 0; filler.size() < (10 << 20); ++n)
            filler += (n % 4 == 0 ? ";\xd7\xa2\xca\xcd comment line " : "filler_key_") +
                      std::to_string(n) + "=\xd6\xb5 value " + std::to_string(n) + "\r\n";
        const std::string display = "[display]\r\n";
        content.insert(content.find(display) + display.size(), filler);
        std::ofstream(folder_ / "tavrosin.ini", std::ios::binary) << content;
        set_program_folder(folder_);
    }
    ~large_configuration() {
        set_program_folder({});
        std::filesystem::remove_all(folder_);
    }
    std::uintmax_t size() const { return std::filesystem::file_size(folder_ / "tavrosin.ini"); }

  private:
    std::filesystem::path folder_;
};

// The settings program's start: its twenty-five keys in one pass.
void read_all_settings_keys(benchmark::State& state) {
    const large_configuration file;
    for (auto _ : state) {
        settings_state settings;
        read_settings(settings);
        benchmark::DoNotOptimize(settings.display_field_10.data());
    }
    state.counters["file_MB"] = static_cast<double>(file.size()) / (1 << 20);
}

// The same twenty-five keys read one by one, the whole file read for each.
void read_each_key_alone(benchmark::State& state) {
    const large_configuration file;
    for (auto _ : state)
        for (int key = 0; key < 25; ++key)
            benchmark::DoNotOptimize(
                read_ini_value(configuration_file_path(), "photo", "photo_width", "150").data());
}

// "确定": the twenty-five keys written into the file at once.
void write_all_settings_keys(benchmark::State& state) {
    const large_configuration file;
    std::vector<ini_entry> entries;
    for (int n = 1; n <= 25; ++n)
        entries.push_back({n <= 10 ? "display" : "photo", "key" + std::to_string(n), "值"});
    for (auto _ : state) {
        std::string error;
        if (!write_configuration_entries(configuration_file_path(), entries, &error))
            state.SkipWithError(error.c_str());
    }
}

}  // namespace

BENCHMARK(read_all_settings_keys)->Unit(benchmark::kMillisecond);
BENCHMARK(read_each_key_alone)->Unit(benchmark::kMillisecond);
BENCHMARK(write_all_settings_keys)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
