// The capture window's photo work: a full-HD grab made into a stamped photo, the store of a
// photo, and the record list of a 20,000-row roster built and scrolled.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "capture/photo/bmp_bytes.h"
#include "capture/photo/photo_composition.h"
#include "capture/photo/photo_filing.h"
#include "capture/photo/record_list_model.h"
#include "capture/photo/record_list_rules.h"
#include "database/database_connection.h"
#include "rosters.h"
#include "widgets/interface_style.h"

namespace {

// A camera frame with detail everywhere.
QImage camera_frame(int width, int height) {
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    return frame;
}

capture_state photo_settings() {
    capture_state state;
    state.photo_width = 300;
    state.photo_height = 400;
    state.stamp_field = "姓名";
    state.stamp_left_offset = 20;
    state.stamp_bottom_offset = 43;
    state.stamp_style.font = {13, "宋体"};
    return state;
}

// The clipboard's frame to the stamped photo, as the capture does it: BMP bytes, the frozen
// frame read back, the cut under a 150 x 200 frame over a 320 x 180 video, resize, stamp.
void grab_full_hd(benchmark::State& state) {
    const QImage clipboard_image = camera_frame(1920, 1080);
    capture_state settings = photo_settings();
    image_object frozen_frame_image;  // kept from grab to grab, as the window keeps it
    for (auto _ : state) {
        const std::string photo_bytes = clipboard_bitmap_to_bmp_bytes(clipboard_image);
        load_image_bytes(frozen_frame_image, photo_bytes);
        const crop_corners corners =
            frame_crop_corners({95, 82, 150, 200}, {9, 91, 320, 180}, frozen_frame_image.size());
        image_object photo = compose_photo(frozen_frame_image, corners, settings, "张三");
        benchmark::DoNotOptimize(photo.constBits());
    }
}
BENCHMARK(grab_full_hd)->Unit(benchmark::kMillisecond);

// The frozen frame stretched over its 320 x 180 canvas, the capture's other step on the frame.
void frozen_frame_canvas(benchmark::State& state) {
    const QImage frame = camera_frame(1920, 1080);
    for (auto _ : state) benchmark::DoNotOptimize(scale_image_into(frame, {320, 180}).constBits());
}
BENCHMARK(frozen_frame_canvas)->Unit(benchmark::kMillisecond);

void store_photo(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tavrosin-photo-bench";
    std::filesystem::create_directories(folder);
    const QImage photo = camera_frame(300, 400);
    for (auto _ : state) {
        const store_result stored =
            file_photo(photo, folder.string(), {"1", "张三", "高一(1)班"}, true, 8);
        if (stored.outcome != store_outcome::saved) state.SkipWithError(stored.failure.c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(store_photo)->Unit(benchmark::kMillisecond);

// The default configuration's columns: 序号, 班级 and 姓名 among eight empty names.
const std::vector<std::string> list_columns = {"序号", "", "班级", "姓名", "", "",
                                               "",     "", "",     "",     ""};

// Query, rows and model, as the capture window's fill does; cold reads the file anew.
void record_list_fill(benchmark::State& state, const roster* file, bool cold) {
    if (!std::filesystem::exists(fixture(file->file))) {
        state.SkipWithError("fixture absent");
        return;
    }
    clear_database_cache();
    record_list_model model;
    model.set_columns(list_columns);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            clear_database_cache();
            state.ResumeTiming();
        }
        database_connection connection;
        open_database(connection, file->kind, fixture(file->file), "");
        record_set list_recordset =
            connection.query_records(std::string("select * from ") + file->table + " ");
        model.set_rows(read_record_list(list_recordset, list_columns));
    }
    if (model.rowCount() != 20000) state.SkipWithError("not 20,000 rows");
}
BENCHMARK_CAPTURE(record_list_fill, mdb_cold, &access_roster, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(record_list_fill, mdb_warm, &access_roster, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(record_list_fill, xls_cold, &workbook_roster, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(record_list_fill, xls_warm, &workbook_roster, false)
    ->Unit(benchmark::kMillisecond);

// A list view over the 20,000 rows: shown, then one page drawn at the top and at the bottom.
void record_list_scroll(benchmark::State& state) {
    if (!std::filesystem::exists(fixture(access_roster.file))) {
        state.SkipWithError("fixture absent");
        return;
    }
    database_connection connection;
    open_database(connection, access_roster.kind, fixture(access_roster.file), "");
    record_set list_recordset = connection.query_records("select * from [学生] ");
    record_list_model model;
    model.set_columns(list_columns);
    model.set_rows(read_record_list(list_recordset, list_columns));
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(1155, 300);
    view.show();
    for (auto _ : state) {
        view.scrollToBottom();
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey());
        view.scrollToTop();
        benchmark::DoNotOptimize(view.viewport()->grab().cacheKey());
    }
}
BENCHMARK(record_list_scroll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    apply_interface_style(application);  // the stamp's font as the programs have it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
