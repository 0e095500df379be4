/*
 * Reads the fixed header on the first page of a Jet or ACE database: checks the signature and the
 * version, unmasks the masked range, and takes out the page size and the code page.
 * check_mdb_header adds a minimum file size. mdb_password_matches unmasks the stored password and
 * compares it with the given UTF-8 text: for Jet3 a code-page text of up to 20 bytes, for later
 * versions up to 20 UCS-2 units masked once more by the creation date's day number. An empty
 * stored password accepts any given one.
 */
#include "database/mdb/mdb_header.h"

#include <iconv.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "database/mdb/mdb_reader.h"

namespace {

constexpr std::size_t version_offset = 0x14;
constexpr std::size_t masked_offset = 0x18;
constexpr std::size_t code_page_offset = 0x3c;
constexpr std::size_t password_offset = 0x42;
constexpr std::size_t creation_date_offset = 0x72;
constexpr std::size_t jet3_masked_length = 126;
constexpr std::size_t jet4_masked_length = 128;
constexpr std::size_t jet3_password_bytes = 20;
constexpr std::size_t jet4_password_bytes = 40;
constexpr std::uint32_t last_known_version = 6;  // Access 2019

// The signatures carry explicit lengths because they hold zero bytes where a C string would end.
constexpr std::string_view magic{"\x00\x01\x00\x00", 4};
constexpr std::string_view jet_name{"Standard Jet DB\0", 16};
constexpr std::string_view ace_name{"Standard ACE DB\0", 16};

// Page 0 from 0x18 on is XORed with the RC4 key stream of the key 0x6b39dac7.
constexpr std::array<unsigned char, jet4_masked_length> header_key_stream() {
    // The key is the 32-bit value above, written least significant byte first.
    constexpr unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    std::array<unsigned char, 256> state{};
    for (unsigned i = 0; i < 256; ++i) state[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xff;
        std::swap(state[i], state[j]);
    }
    std::array<unsigned char, jet4_masked_length> stream{};
    unsigned i = 0;
    j = 0;
    for (auto& byte : stream) {
        i = (i + 1) & 0xff;
        j = (j + state[i]) & 0xff;
        std::swap(state[i], state[j]);
        byte = state[(state[i] + state[j]) & 0xff];
    }
    return stream;
}
// Computed at compile time; Jet3 headers use only its first 126 bytes.
constexpr auto header_key = header_key_stream();

std::uint32_t little_endian_32(const unsigned char* bytes) {
    // The last byte is widened before its shift, so bit 31 is never set through a signed int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint64_t little_endian_64(const unsigned char* bytes) {
    return little_endian_32(bytes) | static_cast<std::uint64_t>(little_endian_32(bytes + 4)) << 32;
}

// The creation date truncated to a whole day number, saturating instead of overflowing: a
// damaged header can hold any double.
std::int32_t day_number(double date) {
    if (std::isnan(date)) return 0;
    // Out-of-range dates clamp, e.g. 1e12 gives the int32 maximum.
    if (date >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (date <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    // Truncates toward zero: -1.5 gives -1.
    return static_cast<std::int32_t>(date);
}

// Strict UTF-8 to UTF-16; nullopt for malformed, overlong or surrogate sequences.
std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // A sequence cut off at the end of the text fails.
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return std::nullopt;
            code = code << 6 | (next & 0x3f);
        }
        // Rejects overlong three- and four-byte forms, values above U+10FFFF and encoded
        // surrogates.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff))
            return std::nullopt;
        // Beyond the BMP a code point becomes a surrogate pair, e.g. U+1F600 gives D83D DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xd800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xdc00 + (code & 0x3ff)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return units;
}

// Jet3 keeps the password in the database's Windows code page.
std::optional<std::string> code_page_to_utf8(std::string_view bytes, std::uint16_t code_page) {
    // iconv names the code page CP plus its number, e.g. 936 as CP936; a name iconv does not know
    // falls back to CP1252.
    iconv_t converter = iconv_open("UTF-8", ("CP" + std::to_string(code_page)).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-8", "CP1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::vector<char> input(bytes.begin(), bytes.end());
    // Four output bytes per input byte plus four more, so one iconv call converts the whole text.
    std::string output(bytes.size() * 4 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t in_left = input.size(), out_left = output.size();
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    // An invalid or incomplete sequence fails the conversion.
    if (result == static_cast<std::size_t>(-1)) return std::nullopt;
    output.resize(output.size() - out_left);
    return output;
}

}  // namespace

std::optional<mdb_plain_header> unmask_mdb_header(std::string_view first_page) {
    // The page must reach past the longer masked range before any field is read.
    if (first_page.size() < masked_offset + jet4_masked_length) return std::nullopt;
    if (first_page.substr(0, 4) != magic) return std::nullopt;
    const std::string_view name = first_page.substr(4, 16);
    if (name != jet_name && name != ace_name) return std::nullopt;
    const auto* page = reinterpret_cast<const unsigned char*>(first_page.data());
    mdb_plain_header plain;
    plain.info.jet_version = little_endian_32(page + version_offset);
    // A version above last_known_version makes the header unreadable, so both the open and the
    // password check refuse the file.
    if (plain.info.jet_version > last_known_version) return std::nullopt;
    // Version 0 is Jet3, with 2048-byte pages; every later version uses 4096.
    plain.info.page_size = plain.info.jet_version == 0 ? 2048 : 4096;
    const std::size_t length =
        plain.info.jet_version == 0 ? jet3_masked_length : jet4_masked_length;
    for (std::size_t i = 0; i < length; ++i)
        plain.bytes[i] = page[masked_offset + i] ^ header_key[i];
    const unsigned char* code_page = plain.bytes.data() + (code_page_offset - masked_offset);
    // Read from the unmasked copy, since the code page lies inside the masked range.
    plain.info.code_page = static_cast<std::uint16_t>(code_page[0] | code_page[1] << 8);
    return plain;
}

std::optional<mdb_header_info> check_mdb_header(std::string_view first_page,
                                                std::uintmax_t file_size) {
    const auto plain = unmask_mdb_header(first_page);
    if (!plain) return std::nullopt;
    // Fewer than three whole pages is refused, e.g. 8000 bytes with 4096-byte pages gives 1.
    if (file_size / plain->info.page_size < 3) return std::nullopt;
    return plain->info;
}

bool mdb_password_matches(std::string_view header_bytes, const std::string& password) {
    const auto plain = unmask_mdb_header(header_bytes);
    if (!plain) return false;
    const unsigned char* stored = plain->bytes.data() + (password_offset - masked_offset);

    if (plain->info.jet_version == 0) {
        // The Jet3 password ends at its first zero byte or after 20 bytes.
        const std::size_t length =
            strnlen(reinterpret_cast<const char*>(stored), jet3_password_bytes);
        if (length == 0) return true;
        const std::string_view bytes(reinterpret_cast<const char*>(stored), length);
        const auto text = code_page_to_utf8(bytes, plain->info.code_page);
        // When the code page cannot be converted, the raw bytes are compared with the given text.
        return text ? *text == password : bytes == password;
    }

    // Jet4 masks the UCS-2 password once more with the creation date's day number.
    const double created = std::bit_cast<double>(
        little_endian_64(plain->bytes.data() + (creation_date_offset - masked_offset)));
    // A negative day number keeps its two's-complement bit pattern, whose four bytes serve as the
    // mask.
    const std::uint32_t day = static_cast<std::uint32_t>(day_number(created));
    std::u16string units;
    for (std::size_t i = 0; i + 1 < jet4_password_bytes; i += 2) {
        // Password byte i is XORed with byte i mod 4 of the day number, least significant first.
        const unsigned char low = stored[i] ^ static_cast<unsigned char>(day >> (8 * (i % 4)));
        const unsigned char high =
            stored[i + 1] ^ static_cast<unsigned char>(day >> (8 * ((i + 1) % 4)));
        const char16_t unit = static_cast<char16_t>(low | high << 8);
        // A zero unit ends the password.
        if (unit == 0) break;
        units.push_back(unit);
    }
    if (units.empty()) return true;
    const auto given = utf8_to_utf16(password);
    // A given password that is not valid UTF-8 never matches.
    return given && *given == units;
}
