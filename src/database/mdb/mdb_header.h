#pragma once
// Page 0 of an Access file, read by us before libmdb sees the file: libmdb opens almost anything
// (an empty file passes as Jet3) and then reads pages past the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct mdb_header_info {
    std::uint32_t jet_version = 0;  // 0 Jet3, 1 Jet4, 2 and above the ACE formats (Jet4 layout)
    std::size_t page_size = 0;      // 2048 for Jet3, 4096 otherwise
    std::uint16_t code_page = 0;    // the Windows code page of Jet3 texts
};

// Page 0 must hold the magic, the format name and a known version, and the file must hold at
// least the pages every database has (0 to 2: 2 is the catalogue's table definition).
std::optional<mdb_header_info> check_mdb_header(std::string_view first_page,
                                                std::uintmax_t file_size);

// The part of page 0 from 0x18 on, RC4-masked in every file; the same for Jet3 and Jet4 except
// its length. nullopt when first_page is too short or not an Access header.
struct mdb_plain_header {
    mdb_header_info info;
    std::array<unsigned char, 128> bytes{};  // bytes[i] is page offset 0x18 + i
};
std::optional<mdb_plain_header> unmask_mdb_header(std::string_view first_page);
