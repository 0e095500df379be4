/*
 * Builds 16-, 32- and 64-bit values byte by byte, lowest byte first, so integer results do not
 * depend on the host's byte order or the pointer's alignment.
 */
#pragma once
// Unaligned little-endian reads; callers check the bounds first.

#include <cstdint>
#include <cstring>

namespace xls {

inline uint16_t le16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

inline double le_double(const char* p) {
    // The eight bytes become the double's bit pattern; memcpy copies them without breaking
    // aliasing rules.
    uint64_t bits = static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace xls
