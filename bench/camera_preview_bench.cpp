// CPU cost of the live preview: the capture control on a test pattern, shown in a window, for a
// few seconds at each size. Prints the share of one core the whole process used (engine, widget
// and painting together) and the frames shown. Exits 1 when a size goes over its budget.
//
//   camera_preview_bench [seconds per size]

#include <time.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "capture/device/device_dialogs.h"
#include "capture/device/videocapx_device.h"
#include "platform/program_start.h"

namespace {

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Chooses a size in the control's format dialog, as the operator would.
void choose_size(videocapx_device& device, const QString& size) {
    QTimer::singleShot(0, [size] {
        auto* dialog = qobject_cast<video_format_dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->sizes()->setCurrentIndex(dialog->sizes()->findText(size));
        dialog->rates()->setCurrentIndex(dialog->rates()->findText("30"));
        dialog->accept();
    });
    device.ShowVideoFormatDlg();
}

// Counts the control's paints: one a frame shown.
class paint_counter : public QObject {
  public:
    explicit paint_counter(int& count) : count_(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        return false;
    }

  private:
    int& count_;
};

struct measurement {
    double core_share;
    int frames;
};

measurement measure(int seconds, int& frames) {
    QTest::qWait(500);  // past the start
    frames = 0;
    const double cpu_before = process_cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double cpu = process_cpu_seconds() - cpu_before;
    return {cpu / (static_cast<double>(wall.elapsed()) / 1000.0), frames};
}

}  // namespace

int main(int argc, char** argv) {
    apply_program_wide_settings();  // as the programs run
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("CAPTURE_TEST_CAMERAS", "1", 1);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QApplication application(argc, argv);

    QWidget window;
    window.resize(600, 460);
    videocapx_device device(&window, true);
    window.show();
    int frames = 0;
    paint_counter counter(frames);
    device.installEventFilter(&counter);

    if (device.GetVideoDeviceCount() < 1) {
        std::fprintf(stderr, "no test pattern device\n");
        return 2;
    }
    device.setVideoDeviceIndex(0);
    device.setConnected(true);
    device.setPreview(true);

    struct run {
        const char* size;
        double budget;
        QSize shown;
    };
    // The configured preview width is 320 by default and 560 at most; the height follows the
    // frame's aspect ratio.
    const run runs[] = {{"1280 × 720", 0.05, {320, 180}},
                        {"1280 × 720", 0.05, {560, 315}},
                        {"1920 × 1080", 0.10, {320, 180}},
                        {"1920 × 1080", 0.10, {560, 315}}};
    bool within = true;
    for (const run& each : runs) {
        device.setGeometry(QRect(QPoint(10, 10), each.shown));
        choose_size(device, each.size);
        const measurement result = measure(seconds, frames);
        const bool ok = result.core_share <= each.budget;
        within = within && ok;
        std::printf(
            "%-12s at 30 fps shown %dx%d: %5.2f %% of one core (budget %2.0f %%), "
            "%d frames painted in %d s%s\n",
            each.size, each.shown.width(), each.shown.height(), result.core_share * 100.0,
            each.budget * 100.0, result.frames, seconds, ok ? "" : "  OVER BUDGET");
    }
    return within ? 0 : 1;
}
