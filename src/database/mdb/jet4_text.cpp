/*
 * Converts Jet4 text bytes to UTF-8 in one pass, writing into a buffer the caller provides.
 * Compressed text starts with FF FE and toggles between one-byte and two-byte characters at each
 * zero byte; any other text is read as plain two-byte little-endian units.
 */
#include "database/mdb/jet4_text.h"

namespace {

// One UCS-2 code unit; false for a surrogate.
bool put_utf8(unsigned unit, char*& out) {
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<char>(0xc0 | unit >> 6);
        *out++ = static_cast<char>(0x80 | (unit & 0x3f));
    } else {
        // Surrogates are refused, so characters outside the BMP are left to libmdb.
        if (unit >= 0xd800 && unit <= 0xdfff) return false;
        *out++ = static_cast<char>(0xe0 | unit >> 12);
        *out++ = static_cast<char>(0x80 | (unit >> 6 & 0x3f));
        *out++ = static_cast<char>(0x80 | (unit & 0x3f));
    }
    return true;
}

}  // namespace

std::optional<std::size_t> jet4_text_to_utf8(const unsigned char* data, std::size_t size,
                                             char* out) {
    char* const start = out;
    const unsigned char* const end = data + size;
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        bool compressed = true;
        for (data += 2; data < end;) {
            if (*data == 0) {
                compressed = !compressed;
                ++data;
            } else if (compressed) {
                // A single byte is below 0x100 and never a surrogate, so the result needs no
                // check.
                put_utf8(*data++, out);
            } else {
                // A lone trailing byte in two-byte mode fails the whole text.
                if (end - data < 2 || !put_utf8(data[0] | data[1] << 8, out)) return std::nullopt;
                data += 2;
            }
        }
        return static_cast<std::size_t>(out - start);
    }
    // Uncompressed text must consist of whole two-byte units.
    if (size % 2) return std::nullopt;
    for (; data < end; data += 2)
        if (!put_utf8(data[0] | data[1] << 8, out)) return std::nullopt;
    return static_cast<std::size_t>(out - start);
}
