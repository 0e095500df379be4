#include "capture/photo/capture_layout.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "capture/photo/capture_resolution.h"

namespace {

capture_window_geometry design_v() {
    capture_window_geometry g;
    g.window = {50, 50, 925, 686};
    g.搜索按钮 = {6, 4, 88, 30};
    g.标签70 = {99, 4, 88, 20};
    g.组合框 = {183, 4, 175, 20};
    g.视频格式按钮 = {362, 2, 88, 30};
    g.按钮_调整视频设备 = {452, 2, 80, 30};
    g.按钮_其它设置 = {540, 0, 40, 32};
    g.按钮_字体设置 = {589, 2, 59, 32};
    g.组合框_照片压缩 = {657, 8, 100, 20};
    g.标签_hot1 = {761, 8, 18, 24};
    g.编辑框_热键 = {785, 8, 30, 20};
    g.标签_hot2 = {825, 8, 63, 24};
    g.标签1 = {7, 35, 60, 20};
    g.编辑框1 = {75, 35, 100, 20};
    g.标签2 = {183, 35, 44, 20};
    g.编辑框2 = {236, 35, 88, 20};
    g.标签3 = {329, 35, 44, 20};
    g.编辑框3 = {380, 35, 129, 20};
    g.标签4 = {515, 37, 60, 16};
    g.编辑框4 = {581, 37, 136, 16};
    g.标签9 = {725, 37, 40, 16};
    g.编辑框9 = {774, 37, 120, 20};
    g.标签5 = {7, 63, 60, 20};
    g.编辑框5 = {75, 63, 100, 20};
    g.标签6 = {183, 63, 44, 20};
    g.编辑框6 = {236, 63, 88, 20};
    g.标签7 = {329, 63, 45, 20};
    g.编辑框7 = {380, 63, 128, 20};
    g.标签8 = {516, 65, 60, 16};
    g.编辑框8 = {581, 65, 137, 20};
    g.标签10 = {725, 69, 40, 16};
    g.编辑框10 = {774, 65, 120, 20};
    g.视频设备 = {9, 91, 320, 240};
    g.外形框_框选 = {95, 112, 150, 200};
    g.画板1 = {345, 91, 320, 240};
    g.画板2 = {709, 91, 150, 200};
    g.照片入库按钮 = {714, 298, 96, 32};
    g.图片框2 = {826, 298, 46, 32};
    g.是否覆盖选择框 = {726, 335, 128, 20};
    g.选择框1 = {726, 356, 140, 20};
    g.分组框_单个记录 = {763, 371, 144, 280};
    g.图片框1 = {13, 8, 120, 160};
    g.标签_图片1说明 = {8, 179, 128, 34};
    g.上一记录按钮 = {35, 218, 80, 25};
    g.下一记录按钮 = {35, 247, 80, 25};
    g.滑块条1 = {16, 343, 312, 20};
    g.预览按钮 = {39, 366, 64, 30};
    g.开始采像按钮 = {116, 366, 100, 30};
    g.标签60 = {349, 346, 320, 19};
    g.选择框_是否排序 = {237, 375, 150, 18};
    g.组合框_排序类型 = {416, 375, 128, 20};
    g.按钮_导出列表 = {584, 375, 96, 20};
    g.list = {224, 401, 530, 247};
    g.分组框_搜索 = {24, 400, 184, 240};
    g.查询编辑框 = {8, 8, 160, 24};
    g.查询按钮 = {46, 49, 104, 24};
    g.单选框4 = {11, 74, 149, 24};
    g.单选框5 = {11, 102, 149, 24};
    g.单选框6 = {11, 130, 149, 24};
    g.声母查询选择框 = {17, 163, 127, 24};
    g.精确查找选择框 = {17, 184, 80, 24};
    g.数值处理选择框 = {17, 205, 155, 20};
    g.列表框1 = {8, 31, 128, 182};
    g.标签_标记字段 = {867, 211, 24, 24};
    return g;
}

// The A edition's form differs from the V edition's in these places only.
capture_window_geometry design_a() {
    capture_window_geometry g = design_v();
    g.window = {50, 50, 914, 686};
    g.搜索按钮 = {4, 4, 88, 30};
    g.标签70 = {97, 4, 88, 20};
    g.组合框 = {181, 4, 175, 20};
    g.视频格式按钮 = {360, 2, 88, 30};
    g.按钮_调整视频设备 = {450, 2, 80, 30};
    g.按钮_其它设置 = {538, 0, 40, 32};
    g.按钮_字体设置 = {587, 2, 57, 32};
    g.组合框_照片压缩 = {670, 8, 100, 20};
    g.标签_hot1 = {767, 8, 18, 24};
    g.编辑框_热键 = {791, 8, 28, 20};
    g.标签_hot2 = {829, 8, 60, 24};
    g.外形框_框选 = {90, 114, 150, 200};
    g.分组框_单个记录 = {760, 374, 144, 280};
    g.滑块条1 = {16, 339, 312, 20};
    g.预览按钮 = {31, 362, 64, 30};
    g.开始采像按钮 = {108, 362, 92, 30};
    g.组合框_排序类型 = {416, 371, 128, 20};
    g.按钮_导出列表 = {600, 375, 96, 20};
    g.list = {200, 401, 554, 247};
    g.分组框_搜索 = {6, 405, 184, 240};
    g.标签_标记字段 = {867, 171, 24, 24};
    return g;
}

// value × numerator ÷ denominator in real arithmetic, truncated.
int scaled(int value, double numerator, int denominator) {
    return to_pixels(double(value) * numerator / denominator);
}

// The preview is laid out at least 100 pixels a side, so that a face can still be framed on it
// (a 60 x 80 frame for a 3 : 4 photo at the slider's 80 %), and at most 560, the widest preview
// the configuration allows, so that the window stays within 1353 x 1010, on a screen of 1080
// lines.
constexpr int video_side_min = 100, video_side_max = 560;

// The preview's size: video_width x video_height, which has the device's shape, scaled by one
// factor into the bounds, so that the crop cuts the photo's shape from the frame. The shorter
// side is brought up to the least, then the longer down to the most; a shape beyond 28 : 5 has
// its longer side at the most and its shorter one below the least, at least one pixel. A side of
// 0 or below gives no shape to keep: each side is then held within the bounds on its own.
pixel_size preview_size(int video_width, int video_height) {
    if (video_width <= 0 || video_height <= 0)
        return {std::clamp(video_width, video_side_min, video_side_max),
                std::clamp(video_height, video_side_min, video_side_max)};
    const int shorter = std::min(video_width, video_height);
    const int longer = std::max(video_width, video_height);
    // The factor as numerator / denominator: products first, then one division, so that the side
    // it is taken from comes out exact.
    double numerator = 1;
    int denominator = 1;
    if (shorter < video_side_min) {
        numerator = video_side_min;
        denominator = shorter;
    }
    if (double(longer) * numerator / denominator > video_side_max) {
        numerator = video_side_max;
        denominator = longer;
    }
    return {std::max(1, scaled(video_width, numerator, denominator)),
            std::max(1, scaled(video_height, numerator, denominator))};
}

// The photo column shows the photo's shape up to 5 : 2 either way. Beyond it the store button and
// its two tick boxes would leave the window at the smallest preview, and a canvas of a hostile
// shape would take gigabytes.
constexpr double photo_shape_max = 2.5;

// The photo height the photo column is laid out for; the photo width is positive.
double shown_photo_height(const capture_layout_inputs& in) {
    return std::clamp(double(in.photo_height), in.photo_width / photo_shape_max,
                      in.photo_width * photo_shape_max);
}

bool side_by_side(const control_rect& a, const control_rect& b) {
    return a.left + a.width <= b.left || b.left + b.width <= a.left;
}

// How far below the photo column a row starts that would cover part of it: as far as the sort row
// stands below the tick boxes under a 320 x 240 video, so that under a shorter one the rows lie as
// they lie there.
constexpr int below_photo_column = 13;

// The top of a row under the video whose controls start at top. A row that would cover a control
// of the photo column starts below the lowest of those it shares columns of pixels with instead;
// one that covers nothing stays where it is, however close.
int row_top(int top, std::initializer_list<const control_rect*> row,
            std::span<const control_rect* const> photo_column) {
    bool covers = false;
    int lowest = top;
    for (const control_rect* control : row)
        for (const control_rect* part : photo_column) {
            if (side_by_side(*control, *part)) continue;
            const int bottom = part->top + part->height;
            lowest = std::max(lowest, bottom + below_photo_column);
            covers = covers || (top < bottom && part->top < top + control->height);
        }
    return covers ? lowest : top;
}

}  // namespace

const capture_window_geometry capture_window_design_v = design_v();
const capture_window_geometry capture_window_design_a = design_a();

void lay_out_capture_window(capture_window_geometry& g, const capture_layout_inputs& in) {
    const bool photo_shaped = in.photo_width > 0 && in.photo_height > 0;

    const pixel_size preview = preview_size(in.video_width, in.video_height);
    g.视频设备.width = preview.width;
    g.视频设备.height = preview.height;

    g.画板1 = {g.视频设备.left + g.视频设备.width + 10, g.视频设备.top, g.视频设备.width,
               g.视频设备.height};

    g.画板2.width = 150;
    if (photo_shaped)
        g.画板2.height = scaled(g.画板2.width, shown_photo_height(in), in.photo_width);
    g.画板2.top = g.画板1.top;
    g.画板2.left = g.画板1.left + g.画板1.width + 10;

    if (photo_shaped)
        g.图片框1.height = scaled(g.图片框1.width, shown_photo_height(in), in.photo_width);

    g.照片入库按钮.top = g.画板2.top + g.画板2.height + 2;
    g.照片入库按钮.left = g.是否覆盖选择框.left = g.选择框1.left = g.画板2.left;
    g.图片框2.top = g.照片入库按钮.top;
    g.图片框2.left = g.照片入库按钮.left + g.照片入库按钮.width + 5;
    g.是否覆盖选择框.top = g.图片框2.top + g.图片框2.height + 2;
    g.选择框1.top = g.是否覆盖选择框.top + g.是否覆盖选择框.height + 2;

    g.分组框_单个记录.top = g.选择框1.top + g.选择框1.height + 1;
    g.标签_图片1说明.top = g.图片框1.top + g.图片框1.height + 5;
    g.上一记录按钮.top = g.标签_图片1说明.top + g.标签_图片1说明.height + 2;
    g.下一记录按钮.top = g.上一记录按钮.top + g.上一记录按钮.height + 3;
    g.分组框_单个记录.height = g.图片框1.height + g.标签_图片1说明.height + g.上一记录按钮.height +
                               g.下一记录按钮.height + 20;
    // 40 pixels right of the photo column, but never closer than 5 to the record list.
    const int beside_list = g.list.left + g.list.width + 5;
    g.分组框_单个记录.left = g.选择框1.left + 40 > beside_list ? g.选择框1.left + 40 : beside_list;

    // The rows under the video, each below the one above it, and below the photo column where it
    // would cover part of it.
    const control_rect* const photo_column[] = {&g.画板2, &g.照片入库按钮, &g.图片框2,
                                                &g.是否覆盖选择框, &g.选择框1};
    g.滑块条1.top = row_top(g.视频设备.top + g.视频设备.height + 2, {&g.滑块条1}, photo_column);
    g.预览按钮.top = g.开始采像按钮.top = g.标签60.top =
        row_top(g.滑块条1.top + g.滑块条1.height + 5, {&g.预览按钮, &g.开始采像按钮, &g.标签60},
                photo_column);
    g.选择框_是否排序.top = g.组合框_排序类型.top = g.按钮_导出列表.top =
        row_top(g.标签60.top + g.标签60.height + 5,
                {&g.选择框_是否排序, &g.组合框_排序类型, &g.按钮_导出列表}, photo_column);
    g.list.top = g.分组框_搜索.top = row_top(g.选择框_是否排序.top + g.选择框_是否排序.height + 3,
                                             {&g.list, &g.分组框_搜索}, photo_column);

    g.window.height = g.list.top + g.list.height + 40;
    // A record group box that reaches lower, under a tall photo, keeps the margin the window
    // keeps right of it.
    const int below_record_group = g.分组框_单个记录.top + g.分组框_单个记录.height;
    if (below_record_group > g.window.height) g.window.height = below_record_group + 20;
    // The field rows at the top are never cut off.
    const int right_of_fields = g.编辑框10.left + g.编辑框10.width + 10;
    g.window.width = g.分组框_单个记录.left + g.分组框_单个记录.width + 20;
    if (g.window.width < right_of_fields) g.window.width = right_of_fields;

    size_selection_frame(g.外形框_框选, g.视频设备, in.slider_position, in.photo_width,
                         in.photo_height);
}
