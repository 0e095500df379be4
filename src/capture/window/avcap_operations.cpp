/*
 * Carries out the capture-device operations on an avcap_device created in parent, telling it
 * whether the control is registered. The control_record is kept so a search that finds no device
 * can say why. Every call passes straight to the control, converting its sizes and counts through
 * truncate_to_int32.
 */
#include "capture/window/avcap_operations.h"

#include <QComboBox>

#include "capture/device/avcap_device.h"
#include "platform/text_number.h"

avcap_operations::avcap_operations(QWidget* parent, control_record record)
    : control_(new avcap_device(parent, record == control_record::registered, avcap_settings{})),
      record_(record) {}

QWidget* avcap_operations::video_control() { return control_; }

int avcap_operations::device_count() { return truncate_to_int32(control_->VCDCounts()); }

void avcap_operations::search_devices(QComboBox& device_list) {
    // With no device the operator is told and device_list is left untouched.
    if (device_count() < 1) {
        tell_no_device_found(record_);
        return;
    }
    list_devices(device_list, device_count(),
                 [this](int index) { return control_->GetVCDName(index); });
    // An empty list means no name was added, so no device is opened.
    if (device_list.count() == 0) return;
    device_list.setCurrentIndex(0);
    // Device 0 matches the item value of the entry selected just above.
    control_->setCurVCD(0);
    control_->setPlayState(avcap_device::Plaing);
}

// The device changes under a running preview: nothing stops it first.
void avcap_operations::select_device(int index) {
    control_->setCurVCD(index);
    control_->setPlayState(avcap_device::Plaing);
}

void avcap_operations::set_preview(int on) {
    // Any nonzero value starts the preview; 0 stops it.
    control_->setPlayState(on != 0 ? avcap_device::Plaing : avcap_device::Stopped);
}

pixel_size avcap_operations::read_resolution() {
    return {truncate_to_int32(control_->VideoWidth()), truncate_to_int32(control_->VideoHeight())};
}

void avcap_operations::show_source_dialog() {
    control_->ShowConfigureDialog(avcap_device::VideoCaptureDeviceConfigure);
}

void avcap_operations::show_format_dialog() {
    control_->ShowConfigureDialog(avcap_device::VideoCaptureFormatConfigure);
}

void avcap_operations::show_other_dialogs() {
    // Both dialogs run in turn, the second opening only after the first one closes.
    control_->ShowConfigureDialog(avcap_device::AVIMuxConfigure);
    control_->ShowConfigureDialog(avcap_device::OtherConfigure);
}

// Passes an empty file name and no path of its own.
void avcap_operations::grab_frame_to_clipboard() { control_->TakePictureToFile(QString()); }
