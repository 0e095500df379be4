/*
 * Defines the V and A editions as constant tables whose entries follow the member order of struct
 * edition. The two differ in texts, help link position, control file and class id, window design,
 * control form, and whether "+" also stores.
 */
#include "capture/core/edition.h"

#include "capture/photo/capture_layout.h"

std::string_view embedded_capture_control_v();
std::string_view embedded_capture_control_a();

const edition v_edition{
    'V',
    "Corvane9.41Trevant版-V版",
    "配置",
    "按 '是' 重新装载，否则退出程序！",
    536,
    "mereth.txt",
    "{912FB007-DD9A-11D3-BD8D-DAAFCB8D9378}",
    embedded_capture_control_v,
    &capture_window_design_v,
    "如果视频设备已经打开而出现此提醒，请把视频分辨率再调大一些！",
    capture_control_form::videocapx,
    false,
};

const edition a_edition{
    'A',
    "Corvane9.41Trevant版-A版",
    "设置",
    "按 是 重新装载，否则退出程序！",
    528,
    "merethavcap.txt",
    "{D9975692-7D73-485D-9285-8BA12409B8D1}",
    embedded_capture_control_a,
    &capture_window_design_a,
    "如果视频设备已经打开而出现此提醒，请把视频分辨率分辨率再调大一些！",
    capture_control_form::avcap,
    true,
};
