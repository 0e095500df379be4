/*
 * Converts between UTF-8 and GBK with iconv, opening a new converter on each call. The shared
 * convert loop pushes input through a fixed buffer and reports where it stopped. The three public
 * functions differ only in what they do at that point: utf8_to_gbk gives up, utf8_to_gbk_replacing
 * writes '?' for one character, and gbk_to_utf8 writes U+FFFD for one byte; both of the latter
 * reset the converter and go on.
 */
#include "platform/text_encoding.h"

#include <errno.h>
#include <iconv.h>

#include <memory>

namespace {

struct iconv_closer {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using iconv_handle = std::unique_ptr<void, iconv_closer>;

iconv_handle open_converter(const char* to, const char* from) {
    iconv_t handle = iconv_open(to, from);
    // iconv_open signals failure with (iconv_t)-1, not null; turning it into null lets callers
    // test the handle, and unique_ptr never passes a null handle to the deleter.
    return iconv_handle(handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle);
}

// Converts as far as it can; returns the position of the first input byte it could not take.
size_t convert(iconv_t converter, std::string_view input, std::string& output) {
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    while (in_left > 0) {
        char buffer[4096];
        char* out = buffer;
        size_t out_left = sizeof buffer;
        const size_t result = iconv(converter, &in, &in_left, &out, &out_left);
        output.append(buffer, static_cast<size_t>(out - buffer));
        // E2BIG only means the buffer is full, so the loop empties it and goes on; any other
        // failure ends the conversion with in_left counting the bytes not taken.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    return input.size() - in_left;
}

size_t utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A continuation byte or an invalid lead counts as one byte, so callers always move forward.
    return 1;
}

// The length of the UTF-8 character at the front, or 1 when no whole character stands there.
size_t utf8_character_length(std::string_view text) {
    const size_t length = utf8_sequence_length(static_cast<unsigned char>(text[0]));
    if (length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return length;
}

}  // namespace

std::optional<std::string> utf8_to_gbk(std::string_view utf8, std::string* unmappable) {
    const iconv_handle converter = open_converter("GBK", "UTF-8");
    if (!converter) return std::nullopt;
    std::string gbk;
    const size_t stopped = convert(static_cast<iconv_t>(converter.get()), utf8, gbk);
    if (stopped == utf8.size()) return gbk;
    // The reported character runs from the stopping byte for as many bytes as its lead announces;
    // substr clips it at the end of the text.
    if (unmappable)
        *unmappable = std::string(
            utf8.substr(stopped, utf8_sequence_length(static_cast<unsigned char>(utf8[stopped]))));
    return std::nullopt;
}

std::string utf8_to_gbk_replacing(std::string_view utf8, size_t& replaced) {
    replaced = 0;
    const iconv_handle converter = open_converter("GBK", "UTF-8");
    std::string gbk;
    if (!converter) {
        replaced = utf8.size();
        return std::string(utf8.size(), '?');
    }
    while (!utf8.empty()) {
        utf8.remove_prefix(convert(static_cast<iconv_t>(converter.get()), utf8, gbk));
        if (utf8.empty()) break;
        gbk += '?';
        ++replaced;
        utf8.remove_prefix(utf8_character_length(utf8));
        // Resetting clears any half-read sequence before the next call; for example "a", 0xC0, "b"
        // gives "a?b" with replaced 1, since 0xC0 is not followed by a continuation byte.
        iconv(static_cast<iconv_t>(converter.get()), nullptr, nullptr, nullptr, nullptr);
    }
    return gbk;
}

std::string gbk_to_utf8(std::string_view gbk) {
    const iconv_handle converter = open_converter("UTF-8", "GBK");
    std::string utf8;
    if (!converter) return utf8;
    while (!gbk.empty()) {
        const size_t taken = convert(static_cast<iconv_t>(converter.get()), gbk, utf8);
        gbk.remove_prefix(taken);
        if (gbk.empty()) break;
        utf8 += "\xEF\xBF\xBD";  // skip one byte that is not GBK
        gbk.remove_prefix(1);
        iconv(static_cast<iconv_t>(converter.get()), nullptr, nullptr, nullptr, nullptr);
    }
    return utf8;
}
