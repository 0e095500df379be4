#pragma once
// The capture-device operations on the VideoCapX form of the control.

#include "capture/window/capture_device.h"

class videocapx_device;

class videocapx_operations final : public capture_device {
  public:
    videocapx_operations(QWidget* parent, control_record record);

    QWidget* video_control() override;
    int device_count() override;
    void search_devices(QComboBox& device_list) override;
    void select_device(int index) override;
    void set_preview(int on) override;
    pixel_size read_resolution() override;
    void show_source_dialog() override;
    void show_format_dialog() override;
    void show_other_dialogs() override;
    void grab_frame_to_clipboard() override;

  private:
    // Renderer and filter as every connect sets them.
    void connect_with_preview();

    videocapx_device* control_;  // owned by its parent, the capture window
    control_record record_;
};
