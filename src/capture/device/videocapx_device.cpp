#include "capture/device/videocapx_device.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

#include "camera/camera_log.h"
#include "camera/video_sources.h"
#include "camera/video_stream.h"
#include "capture/device/device_dialogs.h"

struct videocapx_device::state {
    explicit state(bool registered) : registered(registered) {}
    bool registered;
    std::vector<video_source> sources;  // as last counted
    long device_index = 0;
    bool preview = false;
    video_stream stream;
    QImage shown;  // the latest preview frame, at about the widget's size
};

videocapx_device::videocapx_device(QWidget* parent, bool registered)
    : QWidget(parent), state_(std::make_unique<state>(registered)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    state_->stream.set_preview(false);
    connect(&state_->stream, &video_stream::frame_shown, this, [this](const QImage& frame) {
        state_->shown = frame;
        update();
    });
    connect(&state_->stream, &video_stream::stopped, this, [this] {
        state_->shown = QImage();
        update();
    });
}

videocapx_device::~videocapx_device() = default;

long videocapx_device::GetVideoDeviceCount() {
    if (!state_->registered) return 0;
    state_->sources = list_video_sources();
    return static_cast<long>(state_->sources.size());
}

QString videocapx_device::GetVideoDeviceName(long index) {
    if (!state_->registered || index < 0 || index >= static_cast<long>(state_->sources.size()))
        return {};
    return QString::fromStdString(state_->sources[index].name);
}

long videocapx_device::VideoDeviceIndex() const { return state_->device_index; }

void videocapx_device::setVideoDeviceIndex(long index) { state_->device_index = index; }

bool videocapx_device::Connected() const { return state_->stream.is_open(); }

void videocapx_device::setConnected(bool connected) {
    if (!connected) {
        state_->stream.close();
        return;
    }
    if (!state_->registered) return;
    if (state_->sources.empty()) GetVideoDeviceCount();
    const long index = state_->device_index;
    if (index < 0 || index >= static_cast<long>(state_->sources.size())) {
        qCWarning(camera_log) << "No video device" << index << "to connect";
        return;
    }
    const video_source& wanted = state_->sources[index];
    if (state_->stream.is_open() && state_->stream.source().origin == wanted.origin) return;
    state_->stream.set_display_size(size());
    state_->stream.open(wanted);
}

bool videocapx_device::Preview() const { return state_->preview; }

void videocapx_device::setPreview(bool on) {
    state_->preview = on;
    state_->stream.set_preview(on);
    if (!on) {
        state_->shown = QImage();
        update();
    }
}

// The preview always fills the control, and the renderer and filter choices are the engine's own,
// so these are accepted and change nothing.
void videocapx_device::setPreviewScale(bool) {}
void videocapx_device::setVideoRenderer(long) {}
void videocapx_device::setUseVideoFilter(long) {}

long videocapx_device::VideoWidth() const { return state_->stream.frame_size().width(); }

long videocapx_device::VideoHeight() const { return state_->stream.frame_size().height(); }

long videocapx_device::ShowVideoSourceDlg() {
    if (!state_->stream.is_open()) return 0;
    video_source_dialog dialog(state_->stream, this);
    dialog.exec();
    return 1;
}

long videocapx_device::ShowVideoFormatDlg() {
    if (!state_->stream.is_open()) return 0;
    video_format_dialog dialog(state_->stream, this);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

namespace {

long show_note(device_note_dialog* dialog) {
    dialog->exec();
    delete dialog;
    return 1;
}

}  // namespace

long videocapx_device::ShowVideoCodecDlg() {
    if (!state_->stream.is_open()) return 0;
    return show_note(make_codec_dialog(state_->stream, this));
}

long videocapx_device::ShowVideoCrossbarDlg() {
    if (!state_->stream.is_open()) return 0;
    return show_note(make_crossbar_dialog(state_->stream, this));
}

long videocapx_device::ShowTunerDlg() {
    if (!state_->stream.is_open()) return 0;
    return show_note(make_tuner_dialog(state_->stream, this));
}

bool videocapx_device::CopyFrame() {
    const QImage frame = state_->stream.grab_frame();
    if (frame.isNull()) return false;
    QGuiApplication::clipboard()->setImage(frame);
    return true;
}

void videocapx_device::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (state_->shown.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), state_->shown);
}

void videocapx_device::resizeEvent(QResizeEvent*) { state_->stream.set_display_size(size()); }

void videocapx_device::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit left_button_pressed();
    QWidget::mousePressEvent(event);
}
