// The capture window as the operator sees it on a real X server (Xvfb, the xcb platform): the
// first-run configuration on the 16:9 test camera, every shown control read from the live window.

#include <QGroupBox>
#include <QGuiApplication>
#include <QTest>

#include "capture_window_controls.h"
#include "capture_window_fixture.h"

namespace {

class capture_window_layout_x11_test : public capture_window_fixture {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on the xcb platform under Xvfb";
        capture_window_fixture::SetUp();
    }
};

// The shown controls among a widget's own children, where they stand; a control without a name
// goes by its class.
void add_shown_children(const QWidget* parent, const std::string& box,
                        std::vector<placed_control>& controls) {
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        const std::string name = child->objectName().isEmpty() ? child->metaObject()->className()
                                                               : child->objectName().toStdString();
        const QRect r = child->geometry();
        controls.push_back({name, box, {r.x(), r.y(), r.width(), r.height()}});
        if (qobject_cast<const QGroupBox*>(child)) add_shown_children(child, name, controls);
    }
}

}  // namespace

TEST_F(capture_window_layout_x11_test, on_a_16_9_camera_no_control_covers_another) {
    configure_as_a_first_run();
    for (const edition* edition : {&v_edition, &a_edition}) {
        open_shown(*edition);
        ASSERT_EQ(state.capture_width, 1920);
        ASSERT_EQ(state.capture_height, 1080);
        ASSERT_EQ(window->视频设备->size(), QSize(320, 180));
        QTest::qWait(200);  // the video runs

        std::vector<placed_control> shown;
        add_shown_children(window, "", shown);
        EXPECT_GT(shown.size(), 50u);
        EXPECT_EQ(layout_faults(shown, window->width(), window->height(),
                                ordinary_covers(*edition->capture_window_design)),
                  std::vector<std::string>{})
            << edition->letter << " edition";
        delete window.data();
    }
}
