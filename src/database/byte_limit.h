#pragma once
// How much the tables and texts read from one database file may take together. A damaged file
// of a few bytes could otherwise ask for gigabytes: a shared string used by any number of cells,
// a memo that claims 1 GiB. 128 MB is 25 times a 20,000-row roster.

#include <cstdint>

constexpr std::uint64_t database_byte_limit = std::uint64_t{128} << 20;
