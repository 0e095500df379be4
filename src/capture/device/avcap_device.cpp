/*
 * Maps the AVCap control's properties and calls onto capture_control. CurVCD lives in settings_
 * and the play state in play_state_; a change to either opens or closes the device and then sets
 * the preview again through apply_play_state. Device counts, names, frame sizes, dialogs and the
 * clipboard copy are handed to capture_control helpers.
 */
#include "capture/device/avcap_device.h"

#include "camera/camera_log.h"
#include "capture/device/device_dialogs.h"

avcap_device::avcap_device(QWidget* parent, bool registered, const avcap_settings& stored)
    : capture_control(parent, registered), settings_(stored) {}

long avcap_device::VCDCounts() { return count_devices(); }

QString avcap_device::GetVCDName(long index) { return device_name(index); }

long avcap_device::CurVCD() const { return settings_.CurVCD; }

void avcap_device::setCurVCD(long index) {
    settings_.CurVCD = index;
    // A negative index closes the device but keeps play_state_, so choosing a device later brings
    // back the state that was set.
    if (index < 0) {
        close_device();
        return;
    }
    open_device(index);
    apply_play_state();
}

long avcap_device::PlayState() const { return play_state_; }

void avcap_device::setPlayState(long state) {
    // Only 0 and 1 are taken; Paused (2) or any other value is logged and leaves the state
    // unchanged.
    if (state != Stopped && state != Plaing) {
        qCWarning(camera_log) << "AVCap play state" << state << "is not offered";
        return;
    }
    play_state_ = state;
    // Plaing reopens the stored device; Stopped keeps it open and only hides the preview.
    if (state == Plaing && settings_.CurVCD >= 0) open_device(settings_.CurVCD);
    apply_play_state();
}

void avcap_device::apply_play_state() {
    // The preview shows only while playing with PreviewVideo set, as it is by default.
    show_preview(play_state_ == Plaing && settings_.PreviewVideo);
}

long avcap_device::VideoWidth() const { return frame_width(); }

long avcap_device::VideoHeight() const { return frame_height(); }

bool avcap_device::ShowConfigureDialog(long dialog) {
    // Checked before the dialog number, so an unknown number returns false without a warning when
    // no device is open.
    if (!device_open()) return false;
    switch (dialog) {
        case VideoCaptureDeviceConfigure:
            run_source_dialog();
            return true;
        case VideoCaptureFormatConfigure:
            run_format_dialog();
            return true;
        case AVIMuxConfigure:
            run_note_dialog(make_mux_dialog);
            return true;
        case OtherConfigure:
            run_note_dialog(make_other_dialog);
            return true;
        default:
            qCWarning(camera_log) << "AVCap has no settings dialog" << dialog;
            return false;
    }
}

bool avcap_device::TakePictureToFile(const QString& file) {
    if (!file.isEmpty()) {
        qCWarning(camera_log) << "AVCap writes no picture files; refused" << file;
        return false;
    }
    return copy_frame_to_clipboard();
}
