#pragma once
// The capture window's geometry: the design of each edition and the layout that fits it to the
// preview and photo sizes. Plain data, so the rules are tested without a display.

#include "capture/photo/selection_frame.h"

// Every control of the capture window with a place on it, by the control's name. Controls marked
// "inside" are in the coordinates of their group box, all others in the window's client area.
struct capture_window_geometry {
    control_rect window;  // its left and top on the screen, its client size
    control_rect 搜索按钮, 标签70, 组合框, 视频格式按钮, 按钮_调整视频设备, 按钮_其它设置,
        按钮_字体设置, 组合框_照片压缩, 标签_hot1, 编辑框_热键, 标签_hot2;
    control_rect 标签1, 编辑框1, 标签2, 编辑框2, 标签3, 编辑框3, 标签4, 编辑框4, 标签5, 编辑框5,
        标签6, 编辑框6, 标签7, 编辑框7, 标签8, 编辑框8, 标签9, 编辑框9, 标签10, 编辑框10;
    control_rect 视频设备, 外形框_框选, 画板1, 画板2, 照片入库按钮, 图片框2, 是否覆盖选择框,
        选择框1;
    control_rect 分组框_单个记录;
    control_rect 图片框1, 标签_图片1说明, 上一记录按钮, 下一记录按钮;  // inside
    control_rect 滑块条1, 预览按钮, 开始采像按钮, 标签60, 选择框_是否排序, 组合框_排序类型,
        按钮_导出列表, list;
    control_rect 分组框_搜索;
    control_rect 查询编辑框, 查询按钮, 单选框4, 单选框5, 单选框6, 声母查询选择框, 精确查找选择框,
        数值处理选择框, 列表框1;  // inside
    control_rect 标签_标记字段;

    bool operator==(const capture_window_geometry&) const = default;
};

extern const capture_window_geometry capture_window_design_v;
extern const capture_window_geometry capture_window_design_a;

// The sizes the layout fits the window to.
struct capture_layout_inputs {
    int video_width = 0, video_height = 0;
    int photo_width = 0, photo_height = 0;
    int slider_position = 80;  // 滑块条1, for the selection frame
};

// Places the video, the frozen frame and the photo column for the preview size, moves the rows
// under the video with its height, sizes the window to hold it all and sizes the selection frame.
// A row under the video that would cover part of the photo column (a short video, a tall photo)
// starts below that part instead, and the window holds the record group box as well as the list.
// Lefts and widths that no rule names keep their current values. A photo width or height of 0
// or below keeps the current sizes of the photo canvas, the photo box and the frame. Hostile sizes
// are bounded on the way in, so that the window stays on the screen and usable: the preview is
// scaled by one factor to 100 .. 560 pixels a side, keeping the device's shape so that the crop
// keeps the photo's; the photo canvas and photo box take the photo's shape up to 5 : 2 either
// way, and a photo beyond it is shown in its own shape inside them.
void lay_out_capture_window(capture_window_geometry& g, const capture_layout_inputs& in);
