/*
 * Checks jet4_text_to_utf8 against iconv's UCS-2LE to UTF-8 conversion, first on 50000 random
 * characters and then on hand-made byte strings. Some strings are read in the compressed form, and
 * for others the converter must give no result. converted gives the output three bytes per input
 * byte plus 16 bytes of slack, more than UTF-8 needs for two-byte units, and returns nullopt when
 * the converter declines.
 */
#include "database/mdb/jet4_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::optional<std::string> converted(const std::string& bytes) {
    std::vector<char> out(bytes.size() * 3 + 16);
    const auto length = jet4_text_to_utf8(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          bytes.size(), out.data());
    if (!length) return std::nullopt;
    return std::string(out.data(), *length);
}

// What iconv makes of UCS-2LE, the conversion libmdb would use.
std::string by_iconv(std::string ucs2) {
    iconv_t to_utf8 = iconv_open("UTF-8", "UCS-2LE");
    std::string out(ucs2.size() * 3 + 16, '\0');
    char* in = ucs2.data();
    char* at = out.data();
    std::size_t in_left = ucs2.size(), out_left = out.size();
    EXPECT_NE(iconv(to_utf8, &in, &in_left, &at, &out_left), static_cast<std::size_t>(-1));
    iconv_close(to_utf8);
    return out.substr(0, out.size() - out_left);
}

}  // namespace

TEST(jet4_text, gives_what_iconv_gives_for_every_plain_character) {
    // The fixed seed makes every run test the same text.
    std::mt19937 random(4);
    std::string ucs2;
    for (int i = 0; i < 50000; ++i) {
        unsigned unit = random() % 0x10000;
        // Surrogate units are replaced by i % 0x800, a value below 0xd800, so the text stays plain
        // UCS-2 that both converters accept.
        if (unit >= 0xd800 && unit <= 0xdfff) unit = i % 0x800;
        ucs2 += static_cast<char>(unit & 0xff);
        ucs2 += static_cast<char>(unit >> 8);
    }
    EXPECT_EQ(converted(ucs2), by_iconv(ucs2));
}

TEST(jet4_text, reads_the_compressed_form_and_leaves_odd_texts_to_libmdb) {
    using namespace std::string_literals;
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"\xff\xfe"
         "abc"s,
         "abc"},
        {"\xff\xfe"
         "a\0\x20\x5f\0b"s,
         "a张b"},  // zero bytes switch to two bytes a character
        {"\xff\xfe"s, ""},
        {"\xff\xfe"
         "a\0\x20"s,
         std::nullopt},                       // one byte of a two-byte character
        {"a\0b"s, std::nullopt},              // an odd byte
        {"\x00\xd8\x00\xdc"s, std::nullopt},  // a surrogate pair: not UCS-2
        {"\xe9\0"s, "é"},
    };
    // nullopt means the converter declines the bytes, which the test name leaves to libmdb.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(converted(bytes), text) << bytes;
}
