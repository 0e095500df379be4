// A working day opens and closes the capture window hundreds of times: every opening gives back
// the pipelines, buses, descriptors, frames and images it took.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "capture/window/capture_window.h"
#include "capture_window_fixture.h"
#include "support/process_resources.h"

namespace {

// What the operator does in one opening.
struct opening {
    bool second_camera;
    bool grab;
    bool store;
};
constexpr opening openings[] = {
    {false, false, false}, {false, true, false}, {false, true, true}, {true, true, true}};

class capture_window_soak_test : public capture_window_fixture {
  protected:
    capture_window_soak_test() { silent_sounds = true; }
    void SetUp() override {
        capture_window_fixture::SetUp();
        cameras(2);
        state.record_filter = "where 序号 <= 3";
    }
    // Opened as the search window's query opens it, closed as the operator closes it.
    void open_and_close(const edition& edition, const opening& steps) {
        QWidget search;
        open_capture_window(state, edition, suggestions, &search);
        window = search.findChild<capture_window*>();
        ASSERT_TRUE(window);
        if (steps.second_camera) window->device_combo_item_selected(1);
        if (steps.grab) grab();
        if (steps.store) window->照片入库按钮->click();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(window);
    }
    void open_each_way() {
        for (const edition* edition : {&v_edition, &a_edition})
            for (const opening& steps : openings) {
                SCOPED_TRACE(std::string(1, edition->letter) + (steps.second_camera ? " 2" : " 1") +
                             (steps.grab ? " grab" : "") + (steps.store ? " store" : ""));
                open_and_close(*edition, steps);
            }
    }
};

TEST_F(capture_window_soak_test, openings_give_back_descriptors_and_memory) {
    // The first openings load what the program keeps for good: plugins, fonts, codecs.
    open_each_way();
    const long descriptors = open_descriptors();
    const long long heap = heap_bytes_in_use();
    for (int round = 0; round < 3; ++round) open_each_way();
    EXPECT_EQ(open_descriptors(), descriptors);
    // One opening's camera pipeline alone holds more than this.
    EXPECT_LT(heap_bytes_in_use() - heap, 512 * 1024);
}

}  // namespace
