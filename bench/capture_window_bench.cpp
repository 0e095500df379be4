// The capture window over a 20,000-row roster: its opening (form, query, fill, device, layout)
// with the memory the process then holds, and a full-HD grab to the photo on its canvas.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "capture/core/edition.h"
#include "capture/photo/record_list_model.h"
#include "capture/window/capture_window.h"
#include "platform/control_registration.h"
#include "platform/program_folder.h"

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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
