// The capture window over a 20,000-row roster: its opening (form, query, fill, device, layout)
// with the memory the process then holds, and its sort by a header click; a full-HD grab to the
// photo on its canvas; and a working day's openings and closings, which must give back every
// descriptor and all memory.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "capture/core/edition.h"
#include "capture/photo/record_list_model.h"
#include "capture/window/capture_window.h"
#include "platform/control_registration.h"
#include "platform/operator_prompts.h"
#include "platform/program_folder.h"
#include "platform/program_start.h"

namespace {

namespace fs = std::filesystem;

// A program folder of its own, a test-pattern camera and the roster with the default columns.
struct capture_setting {
    capture_setting() : folder(fs::temp_directory_path() / "tavrosin-capture-window-bench") {
        fs::create_directories(folder);
        set_program_folder(folder);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("CAPTURE_TEST_CAMERAS", "1", 1);
        setenv("TAVROSIN_AUDIO_SINK", "fakesink", 1);
        register_control(v_edition.control_class_id, folder / "mereth.txt");
        register_control(a_edition.control_class_id, folder / "merethavcap.txt");
        state.database_path = (fs::path(TAVROSIN_FIXTURES) / "roster-big.mdb").string();
        state.database_kind = "mdb";
        state.current_table = "[学生]";
        state.display_field_1 = "序号";
        state.display_field_3 = "班级";
        state.display_field_4 = "姓名";
        state.list_columns = {"序号", "", "班级", "姓名", "", "", "", "", "", "", ""};
        state.photo_width = 300;
        state.photo_height = 400;
        state.video_width = 320;
        state.video_height = 240;
        state.stamp_font_size = 13;
        state.stamp_font_name = "宋体";
    }
    ~capture_setting() { fs::remove_all(folder); }
    fs::path folder;
    capture_state state;
    database_connection suggestions;
};

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void open_with_20000_records(benchmark::State& state) {
    capture_setting setting;
    if (!fs::exists(setting.state.database_path)) {
        state.SkipWithError("roster-big.mdb absent");
        return;
    }
    for (auto _ : state) {
        auto window = std::make_unique<capture_window>(setting.state, v_edition,
                                                       setting.suggestions, nullptr);
        window->show();
        QCoreApplication::processEvents();
        if (window->list_rows->rowCount() != 20000) state.SkipWithError("not 20,000 rows");
    }
    state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(open_with_20000_records)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on the names' header with the sort ticked: the 20,000 rows in the text order, ascending
// and descending in turn.
void sort_20000_records_by_a_header_click(benchmark::State& state) {
    capture_setting setting;
    if (!fs::exists(setting.state.database_path)) {
        state.SkipWithError("roster-big.mdb absent");
        return;
    }
    auto window =
        std::make_unique<capture_window>(setting.state, v_edition, setting.suggestions, nullptr);
    if (window->list_rows->rowCount() != 20000) state.SkipWithError("not 20,000 rows");
    window->选择框_是否排序->setChecked(true);
    window->组合框_排序类型->setCurrentIndex(1);  // text
    const int names = 3;                          // the column of 姓名
    for (auto _ : state) window->record_list_header_clicked(names);
}
BENCHMARK(sort_20000_records_by_a_header_click)->Unit(benchmark::kMillisecond);

void grab_to_the_photo_canvas(benchmark::State& state) {
    capture_setting setting;
    setting.state.database_path = (fs::path(TAVROSIN_FIXTURES) / "roster-cn.mdb").string();
    auto window =
        std::make_unique<capture_window>(setting.state, v_edition, setting.suggestions, nullptr);
    window->show();
    // Until the camera's first frame is there.
    for (int tries = 0; tries < 200 && setting.state.photo_image.isNull(); ++tries) {
        QCoreApplication::processEvents();
        window->capture_button_clicked();
    }
    if (setting.state.frozen_frame_image.width() != 1920) state.SkipWithError("no 1920 frame");
    for (auto _ : state) window->capture_button_clicked();
}
BENCHMARK(grab_to_the_photo_canvas)->Unit(benchmark::kMillisecond);

long open_descriptors() {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
}

double resident_megabytes() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// What the program holds on its heap, without the space that the allocator keeps for reuse.
double heap_megabytes() {
    const struct mallinfo2 usage = mallinfo2();
    return static_cast<double>(usage.uordblks + usage.hblkhd) / (1 << 20);
}

// Keeps what the window would have told the operator: a grab or a store that failed.
struct counted_prompts final : operator_prompts {
    prompt_answer message(const std::string&, const std::string& text, prompt_buttons buttons,
                          prompt_icon) override {
        told.push_back(text);
        return answer_when_dismissed(buttons);
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&,
                                     bool) override {
        return std::nullopt;
    }
    std::vector<std::string> told;
};

// A working day: the window opened as the search window's query opens it and closed, with two
// test cameras, the editions in turn, and in some openings the second camera, a grab and a store.
// One iteration is one opening. Descriptors and memory are counted after the first openings, which
// load what the program keeps for good; the openings must keep neither.
void open_and_close_the_window(benchmark::State& state) {
    capture_setting setting;
    setting.state.database_path = (fs::path(TAVROSIN_FIXTURES) / "roster-cn.mdb").string();
    setenv("CAPTURE_TEST_CAMERAS", "2", 1);
    counted_prompts prompts;
    set_prompts(&prompts);
    QWidget search;  // the parent all day long, as the search window is
    int opening = 0;
    const auto open_and_close = [&] {
        const edition& edition = opening % 2 == 0 ? v_edition : a_edition;
        const int steps = opening / 2 % 4;  // nothing; a grab; and a store; on the second camera
        ++opening;
        open_capture_window(setting.state, edition, setting.suggestions, &search);
        capture_window* window = search.findChildren<capture_window*>().last();
        if (steps == 3) window->device_combo_item_selected(1);
        if (steps >= 1) window->capture_button_clicked();
        if (steps >= 2) {
            window->是否覆盖选择框->setChecked(true);
            window->store_photo_button_clicked();
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int first = 0; first < 8; ++first) open_and_close();
    const long descriptors = open_descriptors();
    const double resident = resident_megabytes();
    const double heap = heap_megabytes();
    for (auto _ : state) open_and_close();
    const long descriptors_after = open_descriptors();
    const double resident_growth = resident_megabytes() - resident;
    set_prompts(nullptr);
    state.counters["fd_before"] = static_cast<double>(descriptors);
    state.counters["fd_after"] = static_cast<double>(descriptors_after);
    state.counters["RSS_MB"] = resident;
    state.counters["RSS_growth_MB"] = resident_growth;
    state.counters["heap_growth_MB"] = heap_megabytes() - heap;
    const std::string measured = std::to_string(descriptors) + " -> " +
                                 std::to_string(descriptors_after) + " descriptors, RSS +" +
                                 std::to_string(resident_growth) + " MB";
    if (!prompts.told.empty())
        state.SkipWithError(("the operator was told: " + prompts.told.front()).c_str());
    else if (!search.findChildren<capture_window*>().isEmpty())
        state.SkipWithError("a closed window is still there");
    else if (descriptors_after != descriptors || resident_growth >= 5.0)
        state.SkipWithError(("the openings kept what they took: " + measured).c_str());
}
BENCHMARK(open_and_close_the_window)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    apply_program_wide_settings();  // as the programs run
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
