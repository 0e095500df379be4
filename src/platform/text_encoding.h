#pragma once
// Text is UTF-8 in memory; the files that Windows keeps in GBK (code page 936) stay GBK on disk.

#include <optional>
#include <string>
#include <string_view>

// UTF-8 to GBK. When a character has no GBK form, gives nullopt and, if asked, that character.
std::optional<std::string> utf8_to_gbk(std::string_view utf8, std::string* unmappable = nullptr);

// GBK to UTF-8; a byte sequence that is not GBK becomes U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

// UTF-8 to GBK writing "?" for each character that GBK lacks (and each byte that is not UTF-8),
// and counting them in replaced.
std::string utf8_to_gbk_replacing(std::string_view utf8, size_t& replaced);
