// The grabbed frame as a BMP file image: the header fields, bottom-up rows of blue, green, red
// padded to four bytes, and the way back to an image.

#include "capture/photo/bmp_bytes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>

namespace {

uint32_t field(const std::string& bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int byte = size - 1; byte >= 0; --byte)
        value =
            value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(byte)));
    return value;
}

// Every pixel different from its neighbours, so a row or a channel out of place shows.
QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    return image;
}

std::string blue_green_red(QRgb pixel) {
    return {static_cast<char>(qBlue(pixel)), static_cast<char>(qGreen(pixel)),
            static_cast<char>(qRed(pixel))};
}

// Where pixel (x, y) of an image of that height lies in the file: bottom row first.
std::size_t offset_of(int x, int y, int height, std::size_t stride) {
    return 54 + static_cast<std::size_t>(height - 1 - y) * stride + 3u * static_cast<unsigned>(x);
}

TEST(bmp_bytes, a_640_by_480_frame_gives_the_file_of_921654_bytes) {
    const QImage frame = pattern(640, 480);
    const std::string bmp = clipboard_bitmap_to_bmp_bytes(frame);
    ASSERT_EQ(bmp.size(), 921654u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const struct {
        std::size_t offset;
        int size;
        uint32_t value;
    } header[] = {
        {2, 4, 921654},  {6, 2, 0},    {8, 2, 0},  {10, 4, 54}, {14, 4, 40},
        {18, 4, 640},    {22, 4, 480}, {26, 2, 1}, {28, 2, 24}, {30, 4, 0},
        {34, 4, 921600}, {38, 4, 0},   {42, 4, 0}, {46, 4, 0},  {50, 4, 0},
    };
    for (const auto& entry : header)
        EXPECT_EQ(field(bmp, entry.offset, entry.size), entry.value) << "offset " << entry.offset;
    // A stride of 1920 bytes, no padding.
    for (const QPoint corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479)})
        EXPECT_EQ(bmp.substr(offset_of(corner.x(), corner.y(), 480, 1920), 3),
                  blue_green_red(frame.pixel(corner)))
            << corner.x() << "," << corner.y();
    EXPECT_EQ(bmp.substr(54, 3), blue_green_red(frame.pixel(0, 479)));
}

TEST(bmp_bytes, a_321_pixel_row_is_padded_with_one_zero_byte) {
    QImage frame = pattern(321, 3);
    frame.fill(qRgb(0xFF, 0xFF, 0xFF));  // every pixel byte 0xFF, so only padding is 0
    const std::string bmp = clipboard_bitmap_to_bmp_bytes(frame);
    ASSERT_EQ(bmp.size(), 54u + 3 * 964);
    EXPECT_EQ(field(bmp, 2, 4), 54u + 3 * 964);
    EXPECT_EQ(field(bmp, 18, 4), 321u);
    EXPECT_EQ(field(bmp, 34, 4), 3u * 964);
    for (std::size_t row = 0; row < 3; ++row) {
        const std::string cells = bmp.substr(54 + row * 964, 964);
        EXPECT_EQ(cells.substr(0, 963), std::string(963, '\xFF')) << row;
        EXPECT_EQ(cells[963], '\0') << row;
    }
}

TEST(bmp_bytes, every_image_format_gives_the_same_bytes_and_reads_back_whole) {
    const QImage frame = pattern(321, 7);
    const std::string bmp = clipboard_bitmap_to_bmp_bytes(frame);
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGB888, QImage::Format_BGR888})
        EXPECT_EQ(clipboard_bitmap_to_bmp_bytes(frame.convertToFormat(format)), bmp) << format;

    // Qt's own BMP reader as a second opinion on the file, and ours reading it back.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(bmp), "BMP")
                  .convertToFormat(QImage::Format_RGB32),
              frame);
    QImage frozen_frame;
    EXPECT_TRUE(load_image_bytes(frozen_frame, bmp));
    EXPECT_EQ(frozen_frame, frame);
}

TEST(bmp_bytes, a_frame_of_the_same_size_is_read_into_the_same_pixel_memory) {
    QImage frozen_frame;
    ASSERT_TRUE(load_image_bytes(frozen_frame, clipboard_bitmap_to_bmp_bytes(pattern(64, 48))));
    const uchar* memory = frozen_frame.constBits();
    QImage next = pattern(64, 48);
    next.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(load_image_bytes(frozen_frame, clipboard_bitmap_to_bmp_bytes(next)));
    EXPECT_EQ(frozen_frame.constBits(), memory);
    EXPECT_EQ(frozen_frame, next);

    // An image shared elsewhere keeps its pixels: the frame gets memory of its own.
    const QImage shown = frozen_frame;
    ASSERT_TRUE(load_image_bytes(frozen_frame, clipboard_bitmap_to_bmp_bytes(pattern(64, 48))));
    EXPECT_EQ(shown, next);
    EXPECT_EQ(frozen_frame, pattern(64, 48));
}

TEST(bmp_bytes, no_image_gives_no_bytes_and_bytes_of_another_form_change_nothing) {
    EXPECT_EQ(clipboard_bitmap_to_bmp_bytes(QImage()), "");

    const QImage before = pattern(4, 4);
    const std::string bmp = clipboard_bitmap_to_bmp_bytes(before);
    std::string top_down = bmp;
    top_down.replace(22, 4, std::string("\xFC\xFF\xFF\xFF", 4));  // height -4
    std::string other_depth = bmp;
    other_depth[28] = 32;
    std::string no_width = bmp;
    no_width.replace(18, 4, std::string(4, '\0'));
    const std::string refused[] = {"", bmp.substr(0, bmp.size() - 1), top_down, other_depth,
                                   no_width};
    for (const std::string& bytes : refused) {
        QImage frozen_frame = before;
        EXPECT_FALSE(load_image_bytes(frozen_frame, bytes)) << bytes.size();
        EXPECT_EQ(frozen_frame, before);
    }
    QImage none;
    EXPECT_FALSE(load_image_bytes(none, ""));
    EXPECT_TRUE(none.isNull());
}

}  // namespace
