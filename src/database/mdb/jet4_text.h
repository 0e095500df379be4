#pragma once
// Jet4 texts (UCS-2LE, or Jet4's compressed form: 0xFF 0xFE, then one byte a character, a zero
// byte switching to two and back) to UTF-8 by hand: libmdb calls iconv once per value, which costs
// more than reading the row.

#include <cstddef>
#include <optional>

// The UTF-8 length written to out (room for 3 bytes per input byte); nullopt for what only
// libmdb's own conversion decides how to show (surrogates, an odd byte left over).
std::optional<std::size_t> jet4_text_to_utf8(const unsigned char* data, std::size_t size,
                                             char* out);
