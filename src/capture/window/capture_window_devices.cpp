// The capture window's device controls: the device search and choice, the preview switch, the
// control's own dialogs and the check that the capture size covers the photo size.

#include <QComboBox>

#include "capture/window/capture_window.h"
#include "platform/operator_prompts.h"

void capture_window::device_search_button_clicked() { device_->search_devices(*组合框); }

void capture_window::device_combo_item_selected(int index) { device_->select_device(index); }

void capture_window::preview_button_clicked() {
    // With no device, the preview state is left as it was.
    if (device_->device_count() < 1) {
        prompts().message("提示！", "没有视频设备或当前没使用它，请先‘搜索视频设备’",
                          prompt_buttons::ok, prompt_icon::question);
        return;
    }
    // The preview flag alternates between 0 and 1.
    state_.preview_on = 1 - state_.preview_on;
    device_->set_preview(state_.preview_on);
}

// The video height and capture size are written back to state even when the check fails. The
// caller gets 1 only when the capture covers the photo.
int capture_window::check_capture_resolution() {
    const int devices = device_->device_count();
    const resolution_check check =
        ::check_capture_resolution(devices, device_->read_resolution(), state_.video_width,
                                   state_.video_height, {state_.photo_width, state_.photo_height});
    state_.video_height = check.video_height;
    state_.capture_width = check.capture.width;
    state_.capture_height = check.capture.height;
    return check.covers_photo ? 1 : 0;
}

void capture_window::video_format_button_clicked() {
    device_->show_format_dialog();
    // When the new format falls short, the old layout stays and only the edition's warning is
    // shown.
    if (check_capture_resolution() == 1)
        lay_out_capture_window();
    else
        prompts().message("严重警告！", edition_.format_warning);
}

void capture_window::adjust_device_button_clicked() { device_->show_source_dialog(); }

void capture_window::other_settings_button_clicked() { device_->show_other_dialogs(); }
