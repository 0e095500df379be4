/*
 * Forwards the capture_device operations to a videocapx_device control built on the parent window.
 * The control record given at construction decides whether the control is made registered, and it
 * is passed on when no device is found. A search lists the devices, selects the first one and
 * connects it with preview. Selecting another device disconnects, switches the index and connects
 * again.
 */
#include "capture/window/videocapx_operations.h"

#include <QComboBox>

#include "capture/device/videocapx_device.h"
#include "platform/text_number.h"

namespace {
constexpr long vcxVMR9 = 1;
constexpr long vcxBoth = 1;
}  // namespace

videocapx_operations::videocapx_operations(QWidget* parent, control_record record)
    : control_(new videocapx_device(parent, record == control_record::registered)),
      record_(record) {}

QWidget* videocapx_operations::video_control() { return control_; }

int videocapx_operations::device_count() {
    return truncate_to_int32(control_->GetVideoDeviceCount());
}

void videocapx_operations::search_devices(QComboBox& device_list) {
    // With no device, the list is left as it was and nothing is connected.
    if (device_count() < 1) {
        tell_no_device_found(record_);
        return;
    }
    control_->setPreviewScale(true);
    list_devices(device_list, device_count(),
                 [this](int index) { return control_->GetVideoDeviceName(index); });
    // When listing added no entry, no device is selected or connected.
    if (device_list.count() == 0) return;
    device_list.setCurrentIndex(0);
    control_->setVideoDeviceIndex(0);
    connect_with_preview();
}

void videocapx_operations::select_device(int index) {
    // The device index is changed only while the control is disconnected, and then it is connected
    // again with preview.
    control_->setConnected(false);
    control_->setVideoDeviceIndex(index);
    connect_with_preview();
}

void videocapx_operations::connect_with_preview() {
    control_->setConnected(true);
    control_->setPreview(true);
    control_->setVideoRenderer(vcxVMR9);
    control_->setUseVideoFilter(vcxBoth);
}

void videocapx_operations::set_preview(int on) { control_->setPreview(on != 0); }

pixel_size videocapx_operations::read_resolution() {
    // The control's width and height are each truncated to 32-bit integers.
    return {truncate_to_int32(control_->VideoWidth()), truncate_to_int32(control_->VideoHeight())};
}

void videocapx_operations::show_source_dialog() { control_->ShowVideoSourceDlg(); }

void videocapx_operations::show_format_dialog() { control_->ShowVideoFormatDlg(); }

void videocapx_operations::show_other_dialogs() {
    control_->ShowVideoCodecDlg();
    control_->ShowVideoCrossbarDlg();
    control_->ShowTunerDlg();
}

void videocapx_operations::grab_frame_to_clipboard() { control_->CopyFrame(); }
