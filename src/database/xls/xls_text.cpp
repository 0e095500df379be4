/*
 * Turns workbook character data into UTF-8 appended to a caller's string. Single-byte text widens
 * each byte to the code point of the same value. UTF-16LE pieces are paired into code points, with
 * a high surrogate that ends one piece kept in the caller's pending. code_page_text opens one
 * iconv converter for the first text that needs one and reuses it for every later call. Each unit
 * or sequence that does not decode becomes U+FFFD.
 */
#include "database/xls/xls_text.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace xls {

namespace {

// U+FFFD in UTF-8, written in place of each unit or byte sequence that does not decode.
constexpr std::string_view replacement{"\xEF\xBF\xBD"};

// Encodes one code point as one to four UTF-8 bytes, chosen by its range; for example 0xE9 gives
// 0xC3 0xA9.
void append_code_point(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool all_ascii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Names for iconv_open; any other number becomes "CP" plus the number, so 936 gives "CP936".
std::string iconv_name(unsigned code_page) {
    switch (code_page) {
        case 367:
            return "ASCII";
        case 1200:
            return "UTF-16LE";
        case 10000:
        case 32768:
            return "MACINTOSH";
        case 32769:
            return "CP1252";  // what Excel 2-4 called "ANSI"
        case 65001:
            return "UTF-8";
        default:
            return "CP" + std::to_string(code_page);
    }
}

}  // namespace

void append_compressed(std::string_view bytes, std::string& out) {
    if (all_ascii(bytes)) {
        out.append(bytes);
        return;
    }
    // Every byte is below 0x100, so each needs at most two UTF-8 bytes.
    out.reserve(out.size() + bytes.size() * 2);
    for (const char c : bytes) append_code_point(static_cast<unsigned char>(c), out);
}

void append_utf16le(std::string_view bytes, std::string& out, char16_t& pending) {
    out.reserve(out.size() + bytes.size() / 2 * 3);
    // Only whole units are read, so an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (pending != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                append_code_point(0x10000 + ((pending - 0xD800) << 10) + (unit - 0xDC00), out);
                pending = 0;
                continue;
            }
            // A high surrogate not followed by a low one becomes U+FFFD, and this unit is then
            // read on its own below.
            out.append(replacement);
            pending = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            pending = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            out.append(replacement);
        else
            append_code_point(unit, out);
    }
}

void finish_utf16(std::string& out, char16_t& pending) {
    if (pending != 0) out.append(replacement);
    pending = 0;
}

code_page_text::~code_page_text() {
    // -1 is what iconv_open returns on failure, and such a value is never passed to iconv_close.
    if (opened_ && converter_ != reinterpret_cast<void*>(-1))
        iconv_close(static_cast<iconv_t>(converter_));
}

void code_page_text::append(std::string_view bytes, std::string& out) {
    // UTF-16 is never copied as is: its ASCII characters carry zero bytes, which pass the ASCII
    // test.
    if (all_ascii(bytes) && code_page_ != 1200) {
        out.append(bytes);
        return;
    }
    if (!opened_) {
        // Set before opening, so a converter that failed to open is not tried again on each call.
        opened_ = true;
        iconv_t cd = iconv_open("UTF-8", iconv_name(code_page_).c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
        converter_ = cd;
    }
    if (converter_ == reinterpret_cast<void*>(-1)) {
        append_compressed(bytes, out);
        return;
    }
    auto cd = static_cast<iconv_t>(converter_);
    // Resets the shift state so that nothing left by an earlier call affects this text.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char buffer[1024];
    while (in_left > 0) {
        char* to = buffer;
        size_t to_left = sizeof buffer;
        const size_t result = iconv(cd, &in, &in_left, &to, &to_left);
        out.append(buffer, to - buffer);
        // E2BIG only means the buffer filled: the converted part is kept and the rest goes on the
        // next pass.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // An invalid or cut-off sequence: mark it and go on after its first byte.
        out.append(replacement);
        ++in;
        --in_left;
        // Reset again, since after the failure the shift state may not fit the byte now skipped
        // to.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace xls
