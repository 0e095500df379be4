// The capture window's layout and its selection frame: sizing by the slider, the see-through
// refresh, and the drag over the live video.

#include <QSlider>

#include "capture/window/capture_window.h"
#include "capture/window/selection_frame_widget.h"
#include "platform/operator_prompts.h"

namespace {

control_rect rect_of(const QWidget* control) {
    const QRect r = control->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void set_rect(QWidget* control, const control_rect& r) {
    control->setGeometry(r.left, r.top, r.width, r.height);
}

}  // namespace

capture_window_geometry capture_window::current_geometry() const {
    capture_window_geometry geometry;
    geometry.window = rect_of(this);
    for (const auto& [where, control] : places_) geometry.*where = rect_of(control);
    return geometry;
}

void capture_window::apply_geometry(const capture_window_geometry& geometry) {
    for (const auto& [where, control] : places_) set_rect(control, geometry.*where);
    // The layout sizes the window but never moves it.
    setFixedSize(geometry.window.width, geometry.window.height);
}

void capture_window::lay_out_capture_window() {
    capture_window_geometry geometry = current_geometry();
    ::lay_out_capture_window(geometry, {state_.video_width, state_.video_height, state_.photo_width,
                                        state_.photo_height, 滑块条1->value()});
    apply_geometry(geometry);
}

void capture_window::size_selection_frame() {
    control_rect frame = rect_of(外形框_框选);
    ::size_selection_frame(frame, rect_of(视频设备), 滑块条1->value(), state_.photo_width,
                           state_.photo_height);
    set_rect(外形框_框选, frame);
}

void capture_window::frame_slider_position_changed() { size_selection_frame(); }

void capture_window::frame_slider_mouse_up() {
    prompts().message("友情提醒:",
                      "如果中间的方框中有黑色区块，请单击黑处即可全部透明！定位框可以拖动！");
    selection_frame_mouse_down();
}

void capture_window::selection_frame_mouse_down() {
    // Whole for a moment, then see-through anew over its present size; the handler returns at
    // once and a timer ends the moment.
    外形框_框选->set_transparent_colour(selection_frame_widget::no_colour);
    transparency_refresh_.start();
}

void capture_window::video_control_mouse_down(QPoint global_position) {
    drag_ = frame_drag{global_position, 外形框_框选->pos()};
}

void capture_window::follow_drag(QPoint global_position) {
    外形框_框选->move(drag_->frame_start + (global_position - drag_->press));
}

void capture_window::end_drag() {
    drag_.reset();
    control_rect frame = rect_of(外形框_框选);
    put_frame_back_within_video(frame, rect_of(视频设备));
    set_rect(外形框_框选, frame);
    capture_button_clicked();  // with the frame where it now stands
}
