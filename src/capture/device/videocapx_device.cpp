/*
 * Exposes capture_control under a second set of member names, mostly one-to-one. The device index
 * and the preview flag are kept here and returned as they were set. The index takes effect only
 * when setConnected(true) opens that device from the last listing.
 */
#include "capture/device/videocapx_device.h"

#include "capture/device/device_dialogs.h"

videocapx_device::videocapx_device(QWidget* parent, bool registered)
    : capture_control(parent, registered) {}

long videocapx_device::GetVideoDeviceCount() { return count_devices(); }

QString videocapx_device::GetVideoDeviceName(long index) { return device_name(index); }

long videocapx_device::VideoDeviceIndex() const { return device_index_; }

// Storing the index opens nothing and leaves any open device in place until the next
// setConnected(true).
void videocapx_device::setVideoDeviceIndex(long index) { device_index_ = index; }

bool videocapx_device::Connected() const { return device_open(); }

// Reconnecting to the index already open keeps that stream running, because open_device checks it.
void videocapx_device::setConnected(bool connected) {
    if (connected)
        open_device(device_index_);
    else
        close_device();
}

bool videocapx_device::Preview() const { return preview_; }

void videocapx_device::setPreview(bool on) {
    // Preview() returns the requested state, whether or not a device is open.
    preview_ = on;
    show_preview(on);
}

// The preview always fills the control, and the renderer and filter choices are the engine's own,
// so these are accepted and change nothing.
void videocapx_device::setPreviewScale(bool) {}
void videocapx_device::setVideoRenderer(long) {}
void videocapx_device::setUseVideoFilter(long) {}

long videocapx_device::VideoWidth() const { return frame_width(); }

long videocapx_device::VideoHeight() const { return frame_height(); }

long videocapx_device::ShowVideoSourceDlg() { return run_source_dialog(); }

long videocapx_device::ShowVideoFormatDlg() { return run_format_dialog(); }

// Each Show…Dlg for a note passes the matching factory, which builds its dialog on the open
// stream.
long videocapx_device::ShowVideoCodecDlg() { return run_note_dialog(make_codec_dialog); }

long videocapx_device::ShowVideoCrossbarDlg() { return run_note_dialog(make_crossbar_dialog); }

long videocapx_device::ShowTunerDlg() { return run_note_dialog(make_tuner_dialog); }

bool videocapx_device::CopyFrame() { return copy_frame_to_clipboard(); }
