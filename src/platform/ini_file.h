#pragma once
// INI files read and written key by key, as Windows private-profile files behave: GBK on disk,
// CR LF line ends, every line the write does not touch kept byte for byte.

#include <filesystem>
#include <string>

// The value of key in section, or default_value when the file, the section or the key is
// missing. A present key with an empty value reads as "". Names match without regard to ASCII
// case; blanks around names and values, and one pair of enclosing quotes, are dropped.
std::string read_ini_value(const std::filesystem::path& file, const std::string& section,
                           const std::string& key, const std::string& default_value);

// Sets key in section to value: the key's line is replaced, or a new line is added after the
// last line of its section, or the section is added at the end of the file. The file is
// replaced atomically; on failure (a character GBK lacks, a read-only folder, a full disk)
// returns false with the reason in error and the old file whole.
bool write_ini_value(const std::filesystem::path& file, const std::string& section,
                     const std::string& key, const std::string& value,
                     std::string* error = nullptr);
