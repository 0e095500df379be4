#pragma once
// The capture-device operations: all the capture window asks of its capture control. Each
// edition carries them out on its own form of the control.

#include <QString>
#include <functional>
#include <memory>

#include "capture/photo/capture_resolution.h"

class QComboBox;
class QWidget;
struct edition;

class capture_device {
  public:
    virtual ~capture_device() = default;

    // The control `视频设备`: the live video, filling the widget.
    virtual QWidget* video_control() = 0;
    virtual int device_count() = 0;
    // Lists every device in device_list (text "n. name", item value n - 1) and opens device 0
    // with a live preview; with no device it tells the operator and changes nothing.
    virtual void search_devices(QComboBox& device_list) = 0;
    // Opens the device of that index, from 0, with a live preview.
    virtual void select_device(int index) = 0;
    virtual void set_preview(int on) = 0;
    // The size of the frames the device delivers; 0 x 0 with no device open.
    virtual pixel_size read_resolution() = 0;
    // The control's own settings dialogs, modal.
    virtual void show_source_dialog() = 0;
    virtual void show_format_dialog() = 0;
    virtual void show_other_dialogs() = 0;
    // Puts the current frame, at the full capture size, on the system clipboard.
    virtual void grab_frame_to_clipboard() = 0;
};

// Whether the search window registered the edition's control; when not, whether the registry's
// lock timing out was the cause.
enum class control_record { registered, missing, lock_timed_out };

// The edition's form of the operations, on a new control in parent. The control works when the
// search window registered it; otherwise it reports no device. registration_timed_out: the search
// window's registration gave up waiting for the registry's lock.
std::unique_ptr<capture_device> make_capture_device(const edition& edition,
                                                    bool registration_timed_out, QWidget* parent);

// Steps every form shares.
// Tells why a search found no device: none there, or a control left unregistered by a timeout.
void tell_no_device_found(control_record record);
void list_devices(QComboBox& device_list, int count, const std::function<QString(int)>& name);
