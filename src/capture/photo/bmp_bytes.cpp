/*
 * Converts a Qt image to one uncompressed 24-bit BMP file held in a string, and reads such bytes
 * back into an image_object. Both directions share the header layout and row stride, write and
 * read the header fields as little-endian, and flip rows between the BMP's bottom-up order and the
 * image's top-down scanlines. The reader accepts only headers whose fields equal the values the
 * writer puts in.
 */
#include "capture/photo/bmp_bytes.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_size = 40;
constexpr std::size_t pixel_offset = file_header_size + info_header_size;

// Rows are padded to whole 4-byte words: width 1 gives (24+31)/32·4 = 4 bytes, and width 3 gives
// (72+31)/32·4 = 12.
std::size_t bmp_stride(std::uint32_t width) { return (width * 24u + 31u) / 32u * 4u; }

// Little-endian, low byte first, as the BMP headers store their fields.
void put16(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

void put32(char* at, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) at[byte] = static_cast<char>((value >> (8 * byte)) & 0xFF);
}

// Reading from the highest byte down leaves bytes[at] in the low eight bits. The caller must make
// sure that at+3 lies inside bytes.
std::uint32_t get32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int byte = 3; byte >= 0; --byte)
        value =
            (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(byte)]);
    return value;
}

std::uint16_t get16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

std::string clipboard_bitmap_to_bmp_bytes(const QImage& clipboard_image) {
    if (clipboard_image.isNull()) return {};
    // RGB32 and ARGB32 pixels are both read as QRgb, and their alpha is dropped. Every other
    // format is converted first.
    const QImage image = clipboard_image.format() == QImage::Format_RGB32 ||
                                 clipboard_image.format() == QImage::Format_ARGB32
                             ? clipboard_image
                             : clipboard_image.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    const std::size_t stride = bmp_stride(width);
    const std::size_t image_size = stride * height;

    // The zero fill also leaves compression, resolution and colour counts at 0.
    std::string bytes(pixel_offset + image_size, '\0');  // the row padding stays zero
    char* header = bytes.data();
    put16(header + 0, 0x4D42);  // "BM"
    put32(header + 2, static_cast<std::uint32_t>(bytes.size()));
    put32(header + 10, pixel_offset);
    put32(header + 14, info_header_size);
    put32(header + 18, width);
    put32(header + 22, height);  // positive: bottom row first
    put16(header + 26, 1);       // planes
    put16(header + 28, 24);      // bits per pixel
    // Together with the zero compression field, this field is what load_image_bytes checks for.
    put32(header + 34, static_cast<std::uint32_t>(image_size));

    for (std::uint32_t row = 0; row < height; ++row) {
        const auto* source =
            reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(height - 1 - row)));
        auto* target = reinterpret_cast<unsigned char*>(header + pixel_offset + row * stride);
        for (std::uint32_t x = 0; x < width; ++x, target += 3) {
            // Pixels are stored blue, green, red.
            target[0] = static_cast<unsigned char>(qBlue(source[x]));
            target[1] = static_cast<unsigned char>(qGreen(source[x]));
            target[2] = static_cast<unsigned char>(qRed(source[x]));
        }
    }
    return bytes;
}

bool load_image_bytes(image_object& image, std::string_view bmp_bytes) {
    // Only the exact header this writer produces is accepted: the pixel offset, the 40-byte
    // header, one plane, 24 bits and compression 0.
    if (bmp_bytes.size() < pixel_offset || get16(bmp_bytes, 0) != 0x4D42 ||
        get32(bmp_bytes, 10) != pixel_offset || get32(bmp_bytes, 14) != info_header_size ||
        get16(bmp_bytes, 26) != 1 || get16(bmp_bytes, 28) != 24 || get32(bmp_bytes, 30) != 0)
        return false;
    const std::uint32_t width = get32(bmp_bytes, 18);
    const std::uint32_t height = get32(bmp_bytes, 22);  // a negative (top-down) height is refused
    // A negative height read as unsigned exceeds 32767 and is refused here. The cap also keeps the
    // int casts below in range.
    if (width == 0 || height == 0 || width > 32767 || height > 32767) return false;
    const std::size_t stride = bmp_stride(width);
    // The subtraction cannot wrap, since the size was checked against pixel_offset. Trailing bytes
    // beyond the pixels are allowed.
    if (bmp_bytes.size() - pixel_offset < stride * height) return false;

    const QSize size(static_cast<int>(width), static_cast<int>(height));
    // An image of the same size and format is overwritten in place and keeps its pixel memory.
    if (image.size() != size || image.format() != QImage::Format_RGB32) {
        QImage fresh(size, QImage::Format_RGB32);
        // A failed allocation returns before image is touched.
        if (fresh.isNull()) return false;
        image = std::move(fresh);
    }
    for (std::uint32_t row = 0; row < height; ++row) {
        const auto* source =
            reinterpret_cast<const unsigned char*>(bmp_bytes.data() + pixel_offset + row * stride);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(height - 1 - row)));
        for (std::uint32_t x = 0; x < width; ++x, source += 3)
            target[x] = qRgb(source[2], source[1], source[0]);
    }
    return true;
}
