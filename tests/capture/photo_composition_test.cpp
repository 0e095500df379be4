// The photo made from a frame: the cut at full resolution held within the frame, the stretch to
// the photo size, and the stamp in the configured font and colours.

#include "capture/photo/photo_composition.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <string>

#include "capture/photo/bmp_bytes.h"
#include "capture/photo/photo_filing.h"
#include "capture/photo/photo_stamp.h"

namespace {

constexpr QRgb white = 0xFFFFFFFF;

// The photo settings of the default configuration, with a stamp field.
capture_state photo_settings() {
    capture_state state;
    state.photo_width = 300;
    state.photo_height = 400;
    state.stamp_field = "姓名";
    state.stamp_left_offset = 20;
    state.stamp_bottom_offset = 30 + 13;
    state.stamp_style.font = {13, "宋体"};
    state.stamp_style.text_color = 255;         // red, as Windows writes it: 0x00BBGGRR
    state.stamp_style.back_color = 0x00FF0000;  // blue
    state.stamp_style.opaque_background = 1;
    return state;
}

QImage white_photo() {
    QImage photo(300, 400, QImage::Format_RGB32);
    photo.fill(white);
    return photo;
}

// The smallest rectangle holding every pixel that is not white.
QRect drawn_area(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != white) area |= QRect(x, y, 1, 1);
    return area;
}

int count_pixels(const QImage& image, const std::function<bool(QColor)>& which) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += which(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool reddish(QColor colour) {
    return colour.red() > 200 && colour.green() < 120 && colour.blue() < 120;
}

TEST(stamp, windows_colour_values_are_blue_green_red_from_the_top) {
    EXPECT_EQ(windows_colour(255), QColor(255, 0, 0));
    EXPECT_EQ(windows_colour(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(windows_colour(16777215), QColor(255, 255, 255));
    EXPECT_EQ(windows_colour(-16777216), QColor(0, 0, 0));  // the transparent marker's bits
}

TEST(stamp, the_windows_font_name_draws_in_the_debian_chinese_font) {
    EXPECT_EQ(QFontInfo(stamp_font({13, "宋体"})).family(), QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(stamp_font({9, "宋体"}).pixelSize(), 12);  // 9 points at 96 dots per inch
}

TEST(stamp, an_opaque_stamp_stands_on_a_box_of_the_background_colour) {
    capture_state state = photo_settings();
    QImage photo = white_photo();
    stamp_photo(photo, state, "张三");
    EXPECT_EQ(state.stamp_style.text, "张三");

    // The box starts at (20, 400 - 43) and holds the glyphs; nothing is drawn elsewhere.
    const QRect area = drawn_area(photo);
    EXPECT_EQ(area.topLeft(), QPoint(20, 357));
    EXPECT_GT(area.width(), 2 * 14);  // two characters of about 17 pixels
    EXPECT_GE(area.height(), 17);
    EXPECT_EQ(photo.pixel(area.topLeft()), qRgb(0, 0, 255));
    EXPECT_EQ(photo.pixel(area.bottomRight()), qRgb(0, 0, 255));
    // The glyphs' edges blend into the box.
    EXPECT_GT(count_pixels(photo, [](QColor c) { return c.red() > c.blue(); }), 40);
    EXPECT_EQ(count_pixels(photo, [](QColor c) { return c.rgb() != white; }),
              area.width() * area.height());  // the box is solid: no white left inside it
}

TEST(stamp, a_transparent_stamp_draws_only_the_glyphs) {
    capture_state state = photo_settings();
    state.stamp_style.opaque_background = 0;
    QImage photo = white_photo();
    stamp_photo(photo, state, "张三");

    const QRect area = drawn_area(photo);
    EXPECT_GE(area.left(), 20);
    EXPECT_GE(area.top(), 357);
    EXPECT_LT(area.bottom(), 357 + 20);
    EXPECT_EQ(count_pixels(photo, [](QColor c) { return c.blue() > c.red(); }), 0);
    const int drawn = count_pixels(photo, [](QColor c) { return c.rgb() != white; });
    EXPECT_GT(count_pixels(photo, reddish), 20);
    EXPECT_LT(drawn, area.width() * area.height() * 2 / 3);  // white between the strokes
}

TEST(stamp, chinese_characters_draw_as_their_own_glyphs) {
    capture_state state = photo_settings();
    QImage zhang = white_photo(), li = white_photo();
    stamp_photo(zhang, state, "张");
    stamp_photo(li, state, "李");
    EXPECT_NE(zhang, li);  // a missing glyph would draw the same empty box for both
}

TEST(stamp, a_stamp_field_of_blanks_draws_nothing) {
    capture_state state = photo_settings();
    state.stamp_field = "  ";
    state.stamp_style.text = "before";
    QImage photo = white_photo();
    stamp_photo(photo, state, "张三");
    EXPECT_EQ(photo, white_photo());
    EXPECT_EQ(state.stamp_style.text, "before");
}

// A 640 x 480 frame: red left half, blue right half, a green top row.
QImage two_colour_frame() {
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 480; ++y)
        for (int x = 320; x < 640; ++x) frame.setPixel(x, y, qRgb(0, 0, 255));
    for (int x = 0; x < 640; ++x) frame.setPixel(x, 0, qRgb(0, 255, 0));
    return frame;
}

TEST(composition, a_cut_of_the_photo_size_is_the_photo_pixel_for_pixel) {
    capture_state state = photo_settings();
    state.stamp_field = "";
    // The grab's way: the clipboard image through the BMP file image.
    QImage frame;
    ASSERT_TRUE(load_image_bytes(frame, clipboard_bitmap_to_bmp_bytes(two_colour_frame())));
    const QImage photo = compose_photo(frame, {172, 42, 472, 442}, state, "");
    ASSERT_EQ(photo.size(), QSize(300, 400));
    EXPECT_EQ(photo, two_colour_frame().copy(172, 42, 300, 400));

    // The next grab reuses the frame's memory; the photo keeps its own pixels.
    QImage black = two_colour_frame();
    black.fill(Qt::black);
    ASSERT_TRUE(load_image_bytes(frame, clipboard_bitmap_to_bmp_bytes(black)));
    EXPECT_EQ(photo, two_colour_frame().copy(172, 42, 300, 400));
}

TEST(composition, a_cut_partly_off_the_frame_is_stretched_from_the_part_on_it) {
    capture_state state = photo_settings();
    state.stamp_field = "";
    // The selection frame 4 pixels left of the video: the cut starts at x = -8 and y = -2.
    const QImage photo = compose_photo(two_colour_frame(), {-8, -2, 292, 398}, state, "");
    ASSERT_EQ(photo.size(), QSize(300, 400));
    // No black from outside the frame: the left column is red, the top row the frame's green.
    for (int y = 10; y < 400; y += 10) EXPECT_EQ(photo.pixel(0, y), qRgb(255, 0, 0)) << y;
    EXPECT_EQ(photo.pixel(150, 0), qRgb(0, 255, 0));
}

TEST(composition, the_photo_is_stretched_and_stamped) {
    capture_state state = photo_settings();
    const QImage photo = compose_photo(two_colour_frame(), {0, 0, 640, 480}, state, "张三");
    ASSERT_EQ(photo.size(), QSize(300, 400));
    EXPECT_EQ(photo.pixel(10, 200), qRgb(255, 0, 0));
    EXPECT_EQ(photo.pixel(290, 200), qRgb(0, 0, 255));
    EXPECT_EQ(photo.pixel(20, 357), qRgb(0, 0, 255));  // the stamp's box
    EXPECT_EQ(state.stamp_style.text, "张三");
}

TEST(composition, nothing_to_cut_gives_no_photo) {
    capture_state state = photo_settings();
    EXPECT_TRUE(compose_photo(QImage(), {0, 0, 300, 400}, state, "").isNull());  // failed grab
    EXPECT_TRUE(compose_photo(two_colour_frame(), {640, 0, 900, 400}, state, "").isNull());
    state.photo_height = 0;
    EXPECT_TRUE(compose_photo(two_colour_frame(), {0, 0, 300, 400}, state, "").isNull());
}

// The default photo settings with another size and no stamp.
capture_state sized(int32_t width, int32_t height) {
    capture_state state = photo_settings();
    state.photo_width = width;
    state.photo_height = height;
    state.stamp_field = "";
    return state;
}

TEST(composition, a_size_no_photo_can_be_made_in_is_refused_before_any_pixel) {
    const std::string too_large =
        " 太大，做不成照片：每边最多 65500 像素，宽乘高最多 33554432 像素。"
        "请运行‘设置’程序改小照片的宽度和高度。";
    const std::string not_positive =
        " 不对，做不成照片：宽和高都要大于 0。请运行‘设置’程序改正照片的宽度和高度。";
    struct example {
        int32_t width, height;
        const std::string& why;
    };
    const example examples[] = {
        {2147483647, 2147483647, too_large},  // threw std::bad_alloc
        {65536, 65536, too_large},            // wrote past the photo in a scaling thread
        {100000, 100000, too_large},          // "QImage: out of memory"
        {20000, 20000, too_large},
        {30000, 30000, too_large},
        {65501, 1, too_large},  // wider than a JPEG file holds
        {1, 65501, too_large},
        {8192, 4097, too_large},  // one row more than the reader decodes
        {0, 400, not_positive},
        {300, 0, not_positive},
        {-300, 400, not_positive},
        {-2147483647 - 1, -1, not_positive},
    };
    for (const example& e : examples) {
        const std::string size = std::to_string(e.width) + " x " + std::to_string(e.height);
        capture_state state = sized(e.width, e.height);
        EXPECT_EQ(photo_size_refusal(state), "照片尺寸 " + size + e.why);
        EXPECT_TRUE(compose_photo(two_colour_frame(), {0, 0, 640, 480}, state, "").isNull())
            << size;
    }
}

TEST(composition, every_size_that_is_made_is_exact_and_files_as_jpeg) {
    const QSize sizes[] = {{300, 400}, {150, 200}, {1, 1}, {65500, 1}, {1, 65500}, {8192, 4096}};
    for (const QSize size : sizes) {
        capture_state state = sized(size.width(), size.height());
        EXPECT_EQ(photo_size_refusal(state), "");
        const QImage photo = compose_photo(two_colour_frame(), {0, 0, 640, 480}, state, "");
        ASSERT_EQ(photo.size(), size);
        // Filed and read back as the record's photo box reads it.
        const std::string jpeg = encode_jpeg(photo, 8);
        ASSERT_FALSE(jpeg.empty()) << size.width() << " x " << size.height();
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(jpeg)).size(), size);
    }
}

TEST(composition, no_photo_says_why) {
    capture_state state = sized(100000, 100000);
    EXPECT_EQ(no_photo_reason(state), photo_size_refusal(state));
    state = sized(300, 400);
    EXPECT_EQ(no_photo_reason(state), "还没有采集照片，请先‘开始采像’。");
    state.frozen_frame_image = two_colour_frame();  // grabbed, but the cut missed it
    EXPECT_EQ(no_photo_reason(state),
              "采到的画面没能做成照片：定位框太小或不在视频上，或者内存不够。"
              "请调整定位框，再按‘开始采像’。");
}

TEST(composition, the_frozen_frame_is_stretched_over_its_canvas) {
    const QImage canvas = scale_image_into(two_colour_frame(), {320, 240});
    ASSERT_EQ(canvas.size(), QSize(320, 240));
    EXPECT_EQ(canvas.pixel(5, 120), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(315, 120), qRgb(0, 0, 255));
    EXPECT_TRUE(scale_image_into(QImage(), {320, 240}).isNull());
}

TEST(composition, a_photo_is_shown_in_its_own_shape_within_its_box) {
    struct example {
        QSize box, photo;
        QRect shown;
    };
    const example examples[] = {
        {{150, 200}, {300, 400}, {0, 0, 150, 200}},  // the box has the photo's shape
        {{150, 218}, {260, 378}, {0, 0, 150, 218}},  // its height truncated from 218.07
        {{120, 174}, {260, 378}, {0, 0, 120, 174}},  // from 174.46
        {{150, 375}, {100, 400}, {28, 0, 93, 375}},  // 1 : 4 in a box held to 2 : 5
        {{150, 60}, {500, 100}, {0, 15, 150, 30}},   // 5 : 1 in a box held to 5 : 2
        {{150, 375}, {1, 65500}, {74, 0, 1, 375}},   // narrower than a pixel: one pixel
        {{150, 60}, {65500, 1}, {0, 29, 150, 1}},    // lower than a pixel: one pixel
        {{150, 200}, {0, 400}, {}},                  // no photo
        {{0, 200}, {300, 400}, {}},                  // no box
    };
    for (const example& e : examples)
        EXPECT_EQ(shown_photo_rect(e.box, e.photo), e.shown)
            << e.photo.width() << " x " << e.photo.height() << " in " << e.box.width() << " x "
            << e.box.height();
}

}  // namespace
