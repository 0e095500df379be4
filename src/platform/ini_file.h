#pragma once
// INI files read and written key by key, as Windows private-profile files behave: GBK on disk,
// CR LF line ends, every line the write does not touch kept byte for byte.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"

// A larger file is not read: it reads as unreadable, and no write replaces it.
constexpr std::uint64_t max_ini_file_size = 64 << 20;

// One key to write.
struct ini_entry {
    std::string section, key, value;
};

// The first character of text that cannot stand in the file as a name or value: a line break or
// NUL (each would end the line and start one of the text's own), or a character GBK lacks.
std::optional<std::string> unwritable_character(std::string_view text);
// True for the characters that would break a line: CR, LF and NUL.
bool breaks_line(std::string_view character);

// One reading of a file, parsed once: reading many keys costs one pass over the file.
class ini_contents {
  public:
    ini_contents() = default;
    explicit ini_contents(std::string bytes);
    // A missing or unreadable file reads as an empty one; status() tells them apart.
    static ini_contents read(const std::filesystem::path& file, file_failure* failure = nullptr);

    file_status status() const { return status_; }
    const std::string& bytes() const { return bytes_; }

    // The value of key in the first section so named, or default_value when the section or the
    // key is missing. A present key with an empty value reads as "". Names match without regard
    // to ASCII case; blanks around names and values, and one pair of enclosing quotes, are
    // dropped.
    std::string value(std::string_view section, std::string_view key,
                      std::string_view default_value) const;

    // How many sections bear the name; how many entries of key all of them hold together.
    std::size_t section_count(std::string_view section) const;
    std::size_t key_count(std::string_view section, std::string_view key) const;

    // Sets key in section to value: the key's line is replaced, or a new line is added after
    // the last line of its section, or the section is added at the end. Refused, with the
    // reason in error and nothing changed, when the entry would not read back as itself.
    bool set(const ini_entry& entry, std::string* error = nullptr);

  private:
    enum class line_kind : std::uint8_t { other, comment, section, entry };
    struct line {
        std::uint32_t begin = 0, end = 0;              // raw bytes, line end included
        std::uint32_t name_begin = 0, name_end = 0;    // trimmed section or key name
        std::uint32_t value_begin = 0, value_end = 0;  // trimmed value of an entry
        line_kind kind = line_kind::other;
    };
    void parse();
    std::string_view raw_text_of(const line& at) const;
    std::string_view name_of(const line& at) const;
    // Lines [first, last) after the header of the first section so named.
    std::optional<std::pair<std::size_t, std::size_t>> find_section(std::string_view gbk) const;
    std::optional<std::size_t> find_key(std::pair<std::size_t, std::size_t> range,
                                        std::string_view gbk) const;

    std::string bytes_;
    std::vector<line> lines_;
    file_status status_ = file_status::read;
};

// One key from the file (the whole file is read for it: read many keys through ini_contents).
std::string read_ini_value(const std::filesystem::path& file, const std::string& section,
                           const std::string& key, const std::string& default_value);

// Writes the entries in order, as set() does, and replaces the file atomically once. On failure
// (an entry that cannot be written, an unreadable file, a read-only folder, a full disk)
// returns false, says why in the log and in failure, and the file stays byte for byte as it
// was. An entry refused is told as a failure of cause `other`, set()'s reason its detail.
bool write_ini_values(const std::filesystem::path& file, const std::vector<ini_entry>& entries,
                      file_failure* failure = nullptr);
bool write_ini_value(const std::filesystem::path& file, const std::string& section,
                     const std::string& key, const std::string& value,
                     file_failure* failure = nullptr);
