/*
 * Shows the open video device's live picture in a Qt widget, on top of a video_stream held in a
 * private state object together with the last device listing and the latest preview frame. The
 * stream's frame_shown signal stores each frame and schedules a repaint, and paintEvent stretches
 * that frame over the whole widget or paints black when there is none. Devices are addressed by
 * index into the listing made by count_devices, which open_device also makes when there is none
 * yet. The settings dialogs are built on the open stream and run modally, returning 0 when no
 * device is open.
 */
#include "capture/device/capture_control.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

#include "camera/camera_log.h"
#include "camera/video_sources.h"
#include "camera/video_stream.h"
#include "capture/device/device_dialogs.h"
#include "widgets/deferred_close.h"

struct capture_control::state {
    explicit state(bool registered) : registered(registered) {}
    bool registered;
    std::vector<video_source> sources;  // as last listed
    video_stream stream;
    QImage shown;  // the latest preview frame, at about the widget's size
};

capture_control::capture_control(QWidget* parent, bool registered)
    : QWidget(parent), state_(std::make_unique<state>(registered)) {
    // paintEvent covers the whole rectangle every time, with black or with the frame, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Frames reach frame_shown only after show_preview(true).
    state_->stream.set_preview(false);
    connect(&state_->stream, &video_stream::frame_shown, this, [this](const QImage& frame) {
        state_->shown = frame;
        update();
    });
    // Clearing the frame on stop makes the next paint black instead of leaving the last picture
    // up.
    connect(&state_->stream, &video_stream::stopped, this, [this] {
        state_->shown = QImage();
        update();
    });
}

capture_control::~capture_control() = default;

long capture_control::count_devices() {
    // An unregistered control reports no devices and leaves any earlier listing as it was.
    if (!state_->registered) return 0;
    state_->sources = list_video_sources();
    return static_cast<long>(state_->sources.size());
}

QString capture_control::device_name(long index) const {
    if (!state_->registered || index < 0 || index >= static_cast<long>(state_->sources.size()))
        return {};
    return QString::fromStdString(state_->sources[index].name);
}

void capture_control::open_device(long index) {
    if (!state_->registered) return;
    // Listing here lets open_device work without a prior count; if the listing is still empty, the
    // range check below warns and returns.
    if (state_->sources.empty()) count_devices();
    if (index < 0 || index >= static_cast<long>(state_->sources.size())) {
        qCWarning(camera_log) << "No video device" << index << "to open";
        return;
    }
    const video_source& wanted = state_->sources[index];
    // Devices are compared by origin, so asking again for the device already open keeps its
    // running stream.
    if (state_->stream.is_open() && state_->stream.source().origin == wanted.origin) return;
    // The display size is set before opening so that the first frames already come at the widget's
    // size.
    state_->stream.set_display_size(size());
    state_->stream.open(wanted);
}

void capture_control::close_device() { state_->stream.close(); }

bool capture_control::device_open() const { return state_->stream.is_open(); }

void capture_control::show_preview(bool on) {
    state_->stream.set_preview(on);
    if (!on) {
        state_->shown = QImage();
        update();
    }
}

long capture_control::frame_width() const { return state_->stream.frame_size().width(); }

long capture_control::frame_height() const { return state_->stream.frame_size().height(); }

bool capture_control::copy_frame_to_clipboard() {
    // grab_frame gives the stream's full-resolution frame, not the scaled preview image kept in
    // state.
    const QImage frame = state_->stream.grab_frame();
    if (frame.isNull()) return false;
    QGuiApplication::clipboard()->setImage(frame);
    return true;
}

long capture_control::run_source_dialog() {
    if (!state_->stream.is_open()) return 0;
    video_source_dialog dialog(state_->stream, this);
    // The dialog's result is ignored, because its sliders act at once and it has only a Close
    // button.
    run_modal_dialog(dialog);
    return 1;
}

long capture_control::run_format_dialog() {
    if (!state_->stream.is_open()) return 0;
    video_format_dialog dialog(state_->stream, this);
    return run_modal_dialog(dialog) == QDialog::Accepted ? 1 : 0;
}

long capture_control::run_note_dialog(note_maker make) {
    if (!state_->stream.is_open()) return 0;
    // The unique_ptr takes ownership of the dialog the factory returns and deletes it after the
    // modal run.
    const std::unique_ptr<device_note_dialog> dialog(make(state_->stream, this));
    run_modal_dialog(*dialog);
    return 1;
}

void capture_control::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (state_->shown.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), state_->shown);
}

// Keeps the preview frames scaled to the widget's new size.
void capture_control::resizeEvent(QResizeEvent*) { state_->stream.set_display_size(size()); }

void capture_control::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit left_button_pressed();
    // The base class still handles every press, including the left button after the signal.
    QWidget::mousePressEvent(event);
}
