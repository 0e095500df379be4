/*
 * Turns a capture_window_geometry into named rectangles through the places table of member
 * pointers, then checks a layout against two rules: two controls of one parent may overlap only if
 * they also overlap in the ordinary layout, and each control must fit inside its parent.
 * placed_controls reads each member through its pointer, and covering_pairs compares every pair of
 * one parent once. ordinary_covers lays out a copy of a design at fixed sizes to find the overlaps
 * that are allowed. layout_faults joins both checks into readable lines. A boxed control's
 * rectangle is checked from its box's corner, not the window's.
 */
#include "capture_window_controls.h"

#include <algorithm>
#include <map>

namespace {

using place_of = control_rect capture_window_geometry::*;

// One row of places gives the name the checks report, the member pointer to read, and the name of
// the group box that holds the control, empty for the window. A box named here must also appear as
// a row with an empty box, or layout_faults finds no size for it.
struct named_place {
    const char* name;
    place_of where;
    const char* box;
};

using g = capture_window_geometry;
// 标签_标记字段 is left out: it only holds the stamp field's value and is never shown.
const named_place places[] = {
    {"搜索按钮", &g::搜索按钮, ""},
    {"标签70", &g::标签70, ""},
    {"组合框", &g::组合框, ""},
    {"视频格式按钮", &g::视频格式按钮, ""},
    {"按钮_调整视频设备", &g::按钮_调整视频设备, ""},
    {"按钮_其它设置", &g::按钮_其它设置, ""},
    {"按钮_字体设置", &g::按钮_字体设置, ""},
    {"组合框_照片压缩", &g::组合框_照片压缩, ""},
    {"标签_hot1", &g::标签_hot1, ""},
    {"编辑框_热键", &g::编辑框_热键, ""},
    {"标签_hot2", &g::标签_hot2, ""},
    {"标签1", &g::标签1, ""},
    {"编辑框1", &g::编辑框1, ""},
    {"标签2", &g::标签2, ""},
    {"编辑框2", &g::编辑框2, ""},
    {"标签3", &g::标签3, ""},
    {"编辑框3", &g::编辑框3, ""},
    {"标签4", &g::标签4, ""},
    {"编辑框4", &g::编辑框4, ""},
    {"标签5", &g::标签5, ""},
    {"编辑框5", &g::编辑框5, ""},
    {"标签6", &g::标签6, ""},
    {"编辑框6", &g::编辑框6, ""},
    {"标签7", &g::标签7, ""},
    {"编辑框7", &g::编辑框7, ""},
    {"标签8", &g::标签8, ""},
    {"编辑框8", &g::编辑框8, ""},
    {"标签9", &g::标签9, ""},
    {"编辑框9", &g::编辑框9, ""},
    {"标签10", &g::标签10, ""},
    {"编辑框10", &g::编辑框10, ""},
    {"视频设备", &g::视频设备, ""},
    {"外形框_框选", &g::外形框_框选, ""},
    {"画板1", &g::画板1, ""},
    {"画板2", &g::画板2, ""},
    {"照片入库按钮", &g::照片入库按钮, ""},
    {"图片框2", &g::图片框2, ""},
    {"是否覆盖选择框", &g::是否覆盖选择框, ""},
    {"选择框1", &g::选择框1, ""},
    {"分组框_单个记录", &g::分组框_单个记录, ""},
    {"图片框1", &g::图片框1, "分组框_单个记录"},
    {"标签_图片1说明", &g::标签_图片1说明, "分组框_单个记录"},
    {"上一记录按钮", &g::上一记录按钮, "分组框_单个记录"},
    {"下一记录按钮", &g::下一记录按钮, "分组框_单个记录"},
    {"滑块条1", &g::滑块条1, ""},
    {"预览按钮", &g::预览按钮, ""},
    {"开始采像按钮", &g::开始采像按钮, ""},
    {"标签60", &g::标签60, ""},
    {"选择框_是否排序", &g::选择框_是否排序, ""},
    {"组合框_排序类型", &g::组合框_排序类型, ""},
    {"按钮_导出列表", &g::按钮_导出列表, ""},
    {"list", &g::list, ""},
    {"分组框_搜索", &g::分组框_搜索, ""},
    {"查询编辑框", &g::查询编辑框, "分组框_搜索"},
    {"查询按钮", &g::查询按钮, "分组框_搜索"},
    {"单选框4", &g::单选框4, "分组框_搜索"},
    {"单选框5", &g::单选框5, "分组框_搜索"},
    {"单选框6", &g::单选框6, "分组框_搜索"},
    {"声母查询选择框", &g::声母查询选择框, "分组框_搜索"},
    {"精确查找选择框", &g::精确查找选择框, "分组框_搜索"},
    {"数值处理选择框", &g::数值处理选择框, "分组框_搜索"},
    {"列表框1", &g::列表框1, "分组框_搜索"},
};

// True only when the rectangles share interior area, because the strict comparisons let edges
// touch. Example: a at left 0, width 10, and b at left 10: b.left < a.left + a.width is 10 < 10
// and fails, so neighbours side by side do not cover.
bool cover(const control_rect& a, const control_rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Measures r against a parent whose corner is 0,0, so r is taken as relative to that parent. A
// right or bottom edge equal to the parent's size still fits.
bool inside(const control_rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left + r.width <= width && r.top + r.height <= height;
}

// Renders a rectangle as left,top widthxheight, for example 10,20 30x40.
std::string text(const control_rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

}  // namespace

// Reads the rows in table order, so the result lists controls in places' order.
std::vector<placed_control> placed_controls(const capture_window_geometry& geometry) {
    std::vector<placed_control> controls;
    for (const named_place& p : places) controls.push_back({p.name, p.box, geometry.*p.where});
    return controls;
}

// Each unordered pair is checked once, since b starts after a, and only between controls that
// share a parent. Controls in different boxes have different origins, so comparing them would mean
// nothing.
std::set<std::string> covering_pairs(const std::vector<placed_control>& controls) {
    // Being a set, a pair found twice is listed once. Taking min and max of the names gives each
    // pair one spelling whichever control comes first.
    std::set<std::string> pairs;
    for (auto a = controls.begin(); a != controls.end(); ++a)
        for (auto b = a + 1; b != controls.end(); ++b)
            if (cover(a->rect, b->rect) && a->box == b->box)
                pairs.insert(std::min(a->name, b->name) + " / " + std::max(a->name, b->name));
    return pairs;
}

// Lays out a copy at the fixed arguments given here, so the caller's design stays unchanged. The
// overlaps found in that copy are the ones any other layout may keep.
std::set<std::string> ordinary_covers(const capture_window_geometry& design) {
    capture_window_geometry ordinary = design;
    lay_out_capture_window(ordinary, {320, 240, 300, 400, 80});
    return covering_pairs(placed_controls(ordinary));
}

// Overlap faults come first, in the set's sorted order, then containment faults in control order.
std::vector<std::string> layout_faults(const std::vector<placed_control>& controls,
                                       int window_width, int window_height,
                                       const std::set<std::string>& allowed_covers) {
    std::vector<std::string> faults;
    for (const std::string& pair : covering_pairs(controls))
        if (!allowed_covers.contains(pair)) faults.push_back("covers: " + pair);

    // Sizes of the window-level controls by name, used as parents for the boxed ones. A child
    // whose box is not among them gets a zero rectangle through operator[], so any child with a
    // positive size is reported outside it.
    std::map<std::string, control_rect> boxes;
    for (const placed_control& c : controls)
        if (c.box.empty()) boxes[c.name] = c.rect;
    for (const placed_control& c : controls) {
        const bool in_window = c.box.empty();
        // Window-level controls are checked against the client area starting at 0,0.
        const control_rect parent =
            in_window ? control_rect{0, 0, window_width, window_height} : boxes[c.box];
        // Produces lines such as "list 10,20 30x40 outside the window 800x600".
        if (!inside(c.rect, parent.width, parent.height))
            faults.push_back(c.name + " " + text(c.rect) + " outside " +
                             (in_window ? std::string("the window") : c.box) + " " +
                             std::to_string(parent.width) + "x" + std::to_string(parent.height));
    }
    return faults;
}
