#include "capture/photo/capture_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "capture/photo/capture_resolution.h"
#include "capture/photo/photo_crop.h"
#include "capture/photo/selection_frame.h"
#include "capture_window_controls.h"

namespace {

capture_window_geometry laid_out(int video_width, int video_height, int photo_width,
                                 int photo_height, int slider = 80,
                                 const capture_window_geometry& design = capture_window_design_v) {
    capture_window_geometry g = design;
    lay_out_capture_window(g, {video_width, video_height, photo_width, photo_height, slider});
    return g;
}

struct at {
    int left, top;
};
void expect_at(const control_rect& control, at where) {
    EXPECT_EQ(control.left, where.left);
    EXPECT_EQ(control.top, where.top);
}

}  // namespace

TEST(capture_layout, default_preview_with_a_portrait_photo) {
    for (const int photo_scale : {1, 2}) {  // 150 x 200 and 300 x 400 give the same window
        const capture_window_geometry g = laid_out(320, 240, 150 * photo_scale, 200 * photo_scale);
        EXPECT_EQ(g.视频设备, (control_rect{9, 91, 320, 240}));
        EXPECT_EQ(g.画板1, (control_rect{339, 91, 320, 240}));
        EXPECT_EQ(g.画板2, (control_rect{669, 91, 150, 200}));
        EXPECT_EQ(g.图片框1, (control_rect{13, 8, 120, 160}));
        expect_at(g.照片入库按钮, {669, 293});
        expect_at(g.图片框2, {770, 293});
        expect_at(g.是否覆盖选择框, {669, 327});
        expect_at(g.选择框1, {669, 349});
        EXPECT_EQ(g.分组框_单个记录, (control_rect{759, 370, 144, 264}));
        EXPECT_EQ(g.标签_图片1说明.top, 173);
        EXPECT_EQ(g.上一记录按钮.top, 209);
        EXPECT_EQ(g.下一记录按钮.top, 237);
        EXPECT_EQ(g.滑块条1, (control_rect{16, 333, 312, 20}));
        for (const control_rect& row : {g.预览按钮, g.开始采像按钮, g.标签60})
            EXPECT_EQ(row.top, 358);
        for (const control_rect& row : {g.选择框_是否排序, g.组合框_排序类型, g.按钮_导出列表})
            EXPECT_EQ(row.top, 382);
        EXPECT_EQ(g.list, (control_rect{224, 403, 530, 247}));
        expect_at(g.分组框_搜索, {24, 403});
        EXPECT_EQ(g.window, (control_rect{50, 50, 923, 690}));
        EXPECT_EQ(g.外形框_框选, (control_rect{97, 115, 144, 192}));
    }
}

TEST(capture_layout, largest_preview) {
    const capture_window_geometry g = laid_out(560, 420, 300, 400);
    expect_at(g.画板1, {579, 91});
    expect_at(g.画板2, {1149, 91});
    expect_at(g.图片框2, {1250, 293});
    EXPECT_EQ(g.分组框_单个记录.left, 1189);  // the photo column's rule: 1149 + 40 > 759
    EXPECT_EQ(g.滑块条1.top, 513);
    EXPECT_EQ(g.预览按钮.top, 538);
    EXPECT_EQ(g.选择框_是否排序.top, 562);
    EXPECT_EQ(g.list.top, 583);
    EXPECT_EQ(g.window, (control_rect{50, 50, 1353, 870}));
}

TEST(capture_layout, record_group_switches_rule_above_a_video_width_of_345) {
    for (const capture_window_geometry* design :
         {&capture_window_design_v, &capture_window_design_a}) {
        EXPECT_EQ(laid_out(344, 240, 300, 400, 80, *design).分组框_单个记录.left, 759);
        EXPECT_EQ(laid_out(345, 240, 300, 400, 80, *design).分组框_单个记录.left, 759);
        // 9 + 346 + 10 + 346 + 10 + 40
        EXPECT_EQ(laid_out(346, 240, 300, 400, 80, *design).分组框_单个记录.left, 761);
    }
}

TEST(capture_layout, landscape_photo_moves_the_photo_column_up_only) {
    const capture_window_geometry g = laid_out(320, 240, 400, 200);
    EXPECT_EQ(g.画板2, (control_rect{669, 91, 150, 75}));
    EXPECT_EQ(g.图片框1.height, 60);
    EXPECT_EQ(g.照片入库按钮.top, 168);
    EXPECT_EQ(g.分组框_单个记录.top, 245);
    EXPECT_EQ(g.分组框_单个记录.height, 164);
    EXPECT_EQ(g.滑块条1.top, 333);
    EXPECT_EQ(g.list.top, 403);
    EXPECT_EQ(g.window.height, 690);
}

TEST(capture_layout, device_aspect_ratio_and_truncated_photo_heights) {
    const capture_window_geometry g = laid_out(320, 261, 295, 413);
    EXPECT_EQ(g.画板2.height, 210);
    EXPECT_EQ(g.图片框1.height, 168);
    EXPECT_EQ(g.滑块条1.top, 354);
    EXPECT_EQ(g.window, (control_rect{50, 50, 923, 711}));
    EXPECT_EQ(g.外形框_框选, (control_rect{95, 117, 148, 208}));  // 91 + 26.5 truncated

    const capture_window_geometry truncated = laid_out(320, 240, 260, 378);
    EXPECT_EQ(truncated.画板2.height, 218);    // 218.07
    EXPECT_EQ(truncated.图片框1.height, 174);  // 174.46
}

TEST(capture_layout, runs_again_from_its_own_result) {
    capture_window_geometry g = laid_out(320, 240, 300, 400);
    const capture_window_geometry first = g;
    lay_out_capture_window(g, {320, 240, 300, 400, 80});
    EXPECT_EQ(g, first);

    lay_out_capture_window(g, {320, 261, 300, 400, 80});
    EXPECT_EQ(g.滑块条1.top, 354);
    EXPECT_EQ(g.预览按钮.top, 379);
    EXPECT_EQ(g.list.top, 424);
    EXPECT_EQ(g.window.height, 711);
}

TEST(capture_layout, a_edition_keeps_its_own_design_where_no_rule_reaches) {
    const capture_window_geometry g = laid_out(320, 240, 300, 400, 80, capture_window_design_a);
    EXPECT_EQ(g.预览按钮, (control_rect{31, 358, 64, 30}));
    EXPECT_EQ(g.开始采像按钮, (control_rect{108, 358, 92, 30}));
    EXPECT_EQ(g.list, (control_rect{200, 403, 554, 247}));
    expect_at(g.分组框_搜索, {6, 403});
    expect_at(g.组合框_排序类型, {416, 382});
    EXPECT_EQ(g.搜索按钮, (control_rect{4, 4, 88, 30}));
    EXPECT_EQ(g.window, (control_rect{50, 50, 923, 690}));
}

TEST(capture_layout, photo_size_without_a_shape_keeps_the_photo_sizes) {
    for (const auto& [width, height] : {std::pair{0, 400}, {300, 0}, {-300, 400}}) {
        const capture_window_geometry g = laid_out(320, 240, width, height);
        EXPECT_EQ(g.画板2.height, 200);
        EXPECT_EQ(g.图片框1.height, 160);
        EXPECT_EQ(g.外形框_框选, capture_window_design_v.外形框_框选);
        EXPECT_EQ(g.滑块条1.top, 333);
    }
}

// Every control the operator needs to grab and store lies within the window's client area.
void expect_usable(const capture_window_geometry& g) {
    const control_rect needed[] = {g.视频设备,       g.画板1,   g.画板2,        g.照片入库按钮,
                                   g.是否覆盖选择框, g.选择框1, g.开始采像按钮, g.list};
    for (const control_rect& c : needed) {
        EXPECT_GE(c.left, 0);
        EXPECT_GE(c.top, 0);
        EXPECT_GT(c.width, 0);
        EXPECT_GT(c.height, 0);
        EXPECT_LE(c.left + c.width, g.window.width);
        EXPECT_LE(c.top + c.height, g.window.height);
    }
}

// The preview keeps the shape the device delivers, scaled by one factor into 100 .. 560 pixels a
// side, so that the cut under the selection frame has the photo's shape. Ordinary sizes are laid
// out as they are.
TEST(capture_layout, the_bounded_preview_keeps_the_devices_shape_and_the_crop_the_photos) {
    struct example {
        pixel_size device;
        int video_width;
        control_rect video, frame;
    };
    const example examples[] = {
        {{1920, 1080}, 160, {9, 91, 177, 100}, {67, 101, 60, 80}},
        {{640, 480}, 120, {9, 91, 133, 100}, {45, 101, 60, 80}},
        {{640, 480}, 80, {9, 91, 133, 100}, {45, 101, 60, 80}},
        {{1080, 1920}, 560, {9, 91, 315, 560}, {40, 203, 252, 336}},  // higher than wide
        {{480, 640}, 420, {9, 91, 420, 560}, {51, 147, 336, 448}},
        {{640, 480}, 320, {9, 91, 320, 240}, {97, 115, 144, 192}},
        {{1920, 1080}, 560, {9, 91, 560, 315}, {194, 122, 189, 252}},
    };
    for (const example& e : examples) {
        const int video_height =
            check_capture_resolution(1, e.device, e.video_width, 240, {300, 400}).video_height;
        const capture_window_geometry g = laid_out(e.video_width, video_height, 300, 400);
        const std::string which = std::to_string(e.device.width) + " x " +
                                  std::to_string(e.device.height) + " at " +
                                  std::to_string(e.video_width);
        EXPECT_EQ(g.视频设备, e.video) << which;
        EXPECT_EQ(g.外形框_框选, e.frame) << which;
        const double device_shape = double(e.device.width) / e.device.height;
        EXPECT_NEAR(double(g.视频设备.width) / g.视频设备.height / device_shape, 1, 0.03) << which;

        const crop_corners cut = frame_crop_corners(
            {g.外形框_框选.left, g.外形框_框选.top, g.外形框_框选.width, g.外形框_框选.height},
            {g.视频设备.left, g.视频设备.top, g.视频设备.width, g.视频设备.height},
            {e.device.width, e.device.height});
        const double cut_shape = double(cut.x2 - cut.x1) / (cut.y2 - cut.y1);
        EXPECT_NEAR(cut_shape / (300.0 / 400), 1, 0.03) << which;
    }
}

TEST(capture_layout, hostile_preview_sizes_keep_the_window_on_the_screen) {
    constexpr int most = 2147483647, least = -2147483647 - 1;
    struct example {
        int video_width, video_height;
        control_rect video, window;
    };
    const example examples[] = {
        // The rows under a 100 x 100 video start below the photo column, which they reach.
        {0, 0, {9, 91, 100, 100}, {50, 50, 923, 739}},
        {-320, -240, {9, 91, 100, 100}, {50, 50, 923, 739}},
        {least, least, {9, 91, 100, 100}, {50, 50, 923, 739}},
        {most, most, {9, 91, 560, 560}, {50, 50, 1353, 1010}},
        // Shapes beyond 28 : 5 keep their shape, the shorter side below 100, at least 1. Under a
        // flat video the window holds the record group box (370 + 264) below the list.
        {320, 16777215, {9, 91, 1, 560}, {50, 50, 923, 1010}},
        {16777215, 320, {9, 91, 560, 1}, {50, 50, 1353, 654}},
        {1000, 50, {9, 91, 560, 28}, {50, 50, 1353, 654}},
        {560, 560, {9, 91, 560, 560}, {50, 50, 1353, 1010}},  // a square device: laid out as is
        {100, 100, {9, 91, 100, 100}, {50, 50, 923, 739}},
    };
    for (const example& e : examples) {
        const capture_window_geometry g = laid_out(e.video_width, e.video_height, 300, 400);
        EXPECT_EQ(g.视频设备, e.video) << e.video_width << " x " << e.video_height;
        EXPECT_EQ(g.画板1.width, e.video.width);
        EXPECT_EQ(g.画板1.height, e.video.height);
        EXPECT_EQ(g.window, e.window);
        expect_usable(g);
        // The selection frame on the video, large enough to frame a face in where the video's
        // shape leaves room for one.
        const control_rect& frame = g.外形框_框选;
        if (std::min(e.video.width, e.video.height) >= 100) {
            EXPECT_GE(frame.width, 60);
            EXPECT_GE(frame.height, 80);
        }
        EXPECT_GE(frame.left, e.video.left);
        EXPECT_GE(frame.top, e.video.top);
        EXPECT_LE(frame.left + frame.width, e.video.left + e.video.width);
        EXPECT_LE(frame.top + frame.height, e.video.top + e.video.height);
    }
}

TEST(capture_layout, hostile_photo_shapes_keep_the_photo_column_in_the_window) {
    struct example {
        int photo_width, photo_height;
        int canvas_height, photo_box_height;
    };
    const example examples[] = {
        {1, 2147483647, 375, 300},  // 150 x 16777215 took gigabytes and left the window
        {1, 65500, 375, 300},      {2147483647, 1, 60, 48},
        {200, 500, 375, 300},  // 5 : 2, the tallest shape shown as it is
        {500, 200, 60, 48},
    };
    for (const example& e : examples)
        for (const int video_height : {0, 240}) {
            const capture_window_geometry g =
                laid_out(320, video_height, e.photo_width, e.photo_height);
            EXPECT_EQ(g.画板2, (control_rect{669, 91, 150, e.canvas_height}))
                << e.photo_width << " x " << e.photo_height;
            EXPECT_EQ(g.图片框1.height, e.photo_box_height);
            expect_usable(g);
        }
}

namespace {

const capture_window_geometry* const editions[] = {&capture_window_design_v,
                                                   &capture_window_design_a};

std::vector<std::string> faults_of(const capture_window_geometry& g,
                                   const capture_window_geometry& design) {
    static const std::set<std::string> allowed[] = {ordinary_covers(*editions[0]),
                                                    ordinary_covers(*editions[1])};
    return layout_faults(placed_controls(g), g.window.width, g.window.height,
                         allowed[&design == editions[0] ? 0 : 1]);
}

std::string sizes(pixel_size preview, pixel_size photo, const capture_window_geometry& design) {
    return std::string(&design == editions[0] ? "V" : "A") + " preview " +
           std::to_string(preview.width) + " x " + std::to_string(preview.height) + ", photo " +
           std::to_string(photo.width) + " x " + std::to_string(photo.height);
}

// The rows under the video and the window's height as the plain formulas place them: each row a
// fixed distance below the one above it, the window 40 below the list.
capture_window_geometry rows_by_the_formulas(capture_window_geometry g) {
    g.滑块条1.top = g.视频设备.top + g.视频设备.height + 2;
    g.预览按钮.top = g.开始采像按钮.top = g.标签60.top = g.滑块条1.top + g.滑块条1.height + 5;
    g.选择框_是否排序.top = g.组合框_排序类型.top = g.按钮_导出列表.top =
        g.标签60.top + g.标签60.height + 5;
    g.list.top = g.分组框_搜索.top = g.选择框_是否排序.top + g.选择框_是否排序.height + 3;
    g.window.height = g.list.top + g.list.height + 40;
    return g;
}

}  // namespace

// Devices of every shape and photos of every shape: no control covers another that it does not
// cover in the ordinary layout, and none leaves the window or its group box.
TEST(capture_layout, no_control_covers_another_or_leaves_the_window) {
    const pixel_size previews[] = {{320, 240}, {320, 180}, {560, 315}, {177, 100},
                                   {133, 100}, {315, 560}, {420, 560}, {560, 560}};
    const pixel_size photos[] = {{295, 413}, {300, 400}, {100, 400}, {500, 100}};
    for (const capture_window_geometry* design : editions)
        for (const pixel_size preview : previews)
            for (const pixel_size photo : photos) {
                const capture_window_geometry g =
                    laid_out(preview.width, preview.height, photo.width, photo.height, 80, *design);
                EXPECT_EQ(faults_of(g, *design), std::vector<std::string>{})
                    << sizes(preview, photo, *design);
            }
}

// Every preview the bounds allow, the longest shapes among them, and photos from 1 : 4 to 4 : 1:
// the layout is right, and where the plain formulas place the rows and the window rightly, it is
// theirs to the pixel.
TEST(capture_layout, right_for_every_preview_and_photo_and_the_formulas_kept_where_right) {
    std::vector<pixel_size> previews = {{560, 1}, {560, 28}, {560, 99}, {1, 560}, {28, 560}};
    for (int width = 100; width <= 560; width += 23)
        for (int height = 100; height <= 560; height += 23) previews.push_back({width, height});
    int formulas_kept = 0, mended = 0;
    for (const capture_window_geometry* design : editions)
        for (const pixel_size preview : previews)
            for (int photo_height = 75; photo_height <= 1200; photo_height += 75) {
                const pixel_size photo{300, photo_height};
                const capture_window_geometry g =
                    laid_out(preview.width, preview.height, photo.width, photo.height, 80, *design);
                ASSERT_EQ(faults_of(g, *design), std::vector<std::string>{})
                    << sizes(preview, photo, *design);
                // Within a screen of 1080 lines.
                ASSERT_LE(g.window.width, 1353);
                ASSERT_LE(g.window.height, 1010);
                const capture_window_geometry by_formulas = rows_by_the_formulas(g);
                if (faults_of(by_formulas, *design).empty()) {
                    ASSERT_EQ(g, by_formulas) << sizes(preview, photo, *design);
                    ++formulas_kept;
                } else {
                    ++mended;
                }
            }
    // Both kinds are there to see.
    EXPECT_GT(formulas_kept, 1000);
    EXPECT_GT(mended, 1000);
}

// A short video: the rows that reach across the photo column start below its tick boxes, where
// they stand under a 320 x 240 video; rows clear of it stay under the video.
TEST(capture_layout, rows_under_a_short_video_start_below_the_photo_column) {
    const capture_window_geometry wide = laid_out(320, 180, 300, 400);
    EXPECT_EQ(wide.滑块条1.top, 273);
    EXPECT_EQ(wide.预览按钮.top, 298);
    EXPECT_EQ(wide.标签60.top, 298);  // ends where the photo column begins
    for (const control_rect& row : {wide.选择框_是否排序, wide.组合框_排序类型, wide.按钮_导出列表})
        EXPECT_EQ(row.top, 382);  // 13 below the tick box 选择框1, 349 + 20
    EXPECT_EQ(wide.list.top, 403);
    expect_at(wide.分组框_搜索, {24, 403});
    EXPECT_EQ(wide.window, (control_rect{50, 50, 923, 690}));

    const capture_window_geometry small = laid_out(133, 100, 300, 400);
    EXPECT_EQ(small.画板2.left, 295);
    EXPECT_EQ(small.滑块条1.top, 382);  // it reaches across the photo column at 295
    EXPECT_EQ(small.预览按钮.top, 407);
    EXPECT_EQ(small.选择框_是否排序.top, 431);
    EXPECT_EQ(small.list.top, 452);
    EXPECT_EQ(small.window.height, 739);
}

// A tall photo: the record group box reaches below the list, and the window holds it.
TEST(capture_layout, the_window_holds_the_record_group_under_a_tall_photo) {
    const capture_window_geometry g = laid_out(560, 315, 100, 400);  // shown at 5 : 2
    EXPECT_EQ(g.画板2.height, 375);
    EXPECT_EQ(g.分组框_单个记录, (control_rect{1189, 545, 144, 404}));
    EXPECT_EQ(g.list.top, 478);       // clear of the photo column at 1149: where the video puts it
    EXPECT_EQ(g.window.height, 969);  // 545 + 404 + 20
}

TEST(selection_frame, sized_by_the_slider_and_centred_on_the_video) {
    struct example {
        int video_height, photo_width, photo_height, slider;
        control_rect frame;
    };
    const example examples[] = {
        {240, 300, 400, 80, {97, 115, 144, 192}},
        {240, 300, 400, 100, {79, 91, 180, 240}},
        {240, 300, 400, 50, {124, 151, 90, 120}},
        {240, 300, 400, 1, {168, 210, 1, 2}},      // 9 + 159.5 truncated
        {240, 400, 200, 80, {41, 147, 256, 128}},  // wider than the video: sized by its width
        {261, 295, 413, 80, {95, 117, 148, 208}},
    };
    for (const example& e : examples) {
        control_rect frame{95, 112, 150, 200};
        size_selection_frame(frame, {9, 91, 320, e.video_height}, e.slider, e.photo_width,
                             e.photo_height);
        EXPECT_EQ(frame, e.frame) << e.photo_width << "x" << e.photo_height << " at " << e.slider;
    }
}

TEST(selection_frame, dropped_partly_outside_the_video_is_centred_again) {
    const control_rect video{9, 91, 320, 240};
    struct drop {
        control_rect dropped, after;
    };
    const drop drops[] = {
        {{186, 100, 144, 192}, {97, 115, 144, 192}},   // right edge one beyond the video's
        {{185, 100, 144, 192}, {185, 100, 144, 192}},  // right edge on the video's
        {{9, 91, 144, 192}, {9, 91, 144, 192}},        // top left corner on the video's
        {{100, 90, 144, 192}, {97, 115, 144, 192}},    // above the top, left and right inside
        {{8, 100, 144, 192}, {97, 115, 144, 192}},     // left of the video
        {{100, 140, 144, 192}, {97, 115, 144, 192}},   // below the bottom
    };
    for (const drop& d : drops) {
        control_rect frame = d.dropped;
        put_frame_back_within_video(frame, video);
        EXPECT_EQ(frame, d.after) << d.dropped.left << "," << d.dropped.top;
    }
}

TEST(capture_resolution, covers_the_photo_and_takes_the_device_aspect_ratio) {
    struct example {
        int devices;
        pixel_size frame;
        int video_width;
        pixel_size photo;
        int video_height;
        bool covers;
    };
    const example examples[] = {
        {1, {640, 480}, 320, {300, 400}, 240, true},  {1, {352, 288}, 320, {300, 400}, 261, false},
        {1, {300, 400}, 320, {300, 400}, 426, true},   // equal passes
        {1, {299, 400}, 320, {300, 400}, 428, false},  // one pixel narrower
        {1, {300, 399}, 320, {300, 400}, 425, false},  // one pixel lower
        {1, {640, 640}, 560, {300, 400}, 560, true},   // no bound on the height
        {0, {0, 0}, 320, {300, 400}, 777, false},      // no device: video_height stays
        {1, {0, 0}, 320, {1, 1}, 777, false},         {0, {640, 480}, 320, {300, 400}, 777, true},
    };
    for (const example& e : examples) {
        const resolution_check check =
            check_capture_resolution(e.devices, e.frame, e.video_width, 777, e.photo);
        EXPECT_EQ(check.video_height, e.video_height) << e.frame.width << "x" << e.frame.height;
        EXPECT_EQ(check.capture.width, e.frame.width);
        EXPECT_EQ(check.capture.height, e.frame.height);
        EXPECT_EQ(check.covers_photo, e.covers) << e.frame.width << "x" << e.frame.height;
    }
}
