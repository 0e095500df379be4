/*
 * Builds the edition's capture-device form and holds the steps every form shares: telling the
 * operator why no device was found and filling the device list. make_capture_device decides the
 * control_record once, from the registry and the search window's timeout flag, and hands it to the
 * form it makes.
 */
#include "capture/window/capture_device.h"

#include <QComboBox>

#include "capture/core/edition.h"
#include "capture/window/avcap_operations.h"
#include "capture/window/videocapx_operations.h"
#include "platform/control_registration.h"
#include "platform/operator_prompts.h"

std::unique_ptr<capture_device> make_capture_device(const edition& edition,
                                                    bool registration_timed_out, QWidget* parent) {
    // Registration wins over the timeout flag; not registered with a timeout gives lock_timed_out,
    // without one missing.
    const control_record record = registered_control(edition.control_class_id)
                                      ? control_record::registered
                                  : registration_timed_out ? control_record::lock_timed_out
                                                           : control_record::missing;
    // Any form other than avcap gets the videocapx operations.
    if (edition.control_form == capture_control_form::avcap)
        return std::make_unique<avcap_operations>(parent, record);
    return std::make_unique<videocapx_operations>(parent, record);
}

void tell_no_device_found(control_record record) {
    // Both registered and missing get the plain message; only a timeout names the lock and the
    // wait.
    if (record != control_record::lock_timed_out) {
        prompts().message("友情提醒！", "视频设备没有打开，或者无视频设备！");
        return;
    }
    const std::string lock = control_registry_lock_path().string();
    const std::string wait = std::to_string(registry_lock_wait.count());
    prompts().message("友情提醒！",
                      "视频设备控件没有登记上，这次打不开视频设备：等候登记锁 " + lock + " 已经 " +
                          wait + " 秒，别的程序一直占着它（超时）。请关闭本程序，稍后再打开。");
}

void list_devices(QComboBox& device_list, int count, const std::function<QString(int)>& name) {
    // Cleared first, so a second search does not add its devices twice.
    device_list.clear();
    // With count 2 and names A and B: "1. A" with value 0, then "2. B" with value 1.
    for (int n = 1; n <= count; ++n)
        device_list.addItem(QString::number(n) + QStringLiteral(". ") + name(n - 1), n - 1);
}
