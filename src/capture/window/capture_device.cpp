#include "capture/window/capture_device.h"

#include <QComboBox>

#include "capture/core/edition.h"
#include "capture/window/avcap_operations.h"
#include "capture/window/videocapx_operations.h"
#include "platform/control_registration.h"
#include "platform/operator_prompts.h"

std::unique_ptr<capture_device> make_capture_device(const edition& edition, QWidget* parent) {
    const bool registered = registered_control(edition.control_class_id).has_value();
    if (edition.control_form == capture_control_form::avcap)
        return std::make_unique<avcap_operations>(parent, registered);
    return std::make_unique<videocapx_operations>(parent, registered);
}

void tell_no_device_found() {
    prompts().message("友情提醒！", "视频设备没有打开，或者无视频设备！");
}

void list_devices(QComboBox& device_list, int count, const std::function<QString(int)>& name) {
    device_list.clear();
    for (int n = 1; n <= count; ++n)
        device_list.addItem(QString::number(n) + QStringLiteral(". ") + name(n - 1), n - 1);
}
