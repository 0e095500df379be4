/*
 * Reads an ini file into its raw bytes plus an index of lines, each line holding offsets of its
 * whole text, its name and its value. Lookups turn UTF-8 section and key names into GBK and
 * compare them against the index, and set changes the bytes by one splice and then rebuilds the
 * index. Every byte not touched by a change, comments and odd lines included, is written back as
 * it was read. write_ini_values reads the file once, applies all entries in memory and replaces
 * the file once, so a refused entry leaves the file unchanged.
 */
#include "platform/ini_file.h"

#include <cstring>

#include "platform/atomic_file.h"
#include "platform/log_categories.h"
#include "platform/text_encoding.h"

// The file is parsed in its own GBK bytes, without converting a line: the characters that shape
// a line (line ends, blanks, "=", ";", "[") are never part of a two-byte GBK character, and "]"
// and the letters are found by stepping over whole characters.

namespace {

// Line ends count as blanks, so trim also strips the "\r\n" that each line keeps.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// 2 when a two-byte GBK character starts at text[i], else 1.
std::size_t character_length(std::string_view text, std::size_t i) {
    // Example: 0xD6 0xD0 is one two-byte character; a lead byte that is the last byte of the text
    // counts as one.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= text.size()) return 1;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    // A trail byte outside 0x40 to 0xFE, or 0x7F, makes the lead byte stand alone.
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names match without regard to ASCII case; the bytes of a two-byte character match exactly.
bool same_name(std::string_view a, std::string_view b) {
    // The walk steps over whole characters, so a trail byte that happens to be an ASCII letter is
    // never case-folded.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t length = character_length(a, i);
        // Texts whose characters split at different offsets cannot hold the same name.
        if (length != character_length(b, i)) return false;
        if (length == 2 ? a.compare(i, 2, b, i, 2) != 0 : ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
        i += length;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// A name as the file holds it: trimmed GBK, or nullopt when GBK cannot hold it.
std::optional<std::string> file_name_of(std::string_view utf8) { return utf8_to_gbk(trim(utf8)); }

// A name as an error message shows it: the characters that would break its line spelled out.
std::string shown(std::string_view name) {
    std::string text;
    for (const char c : name)
        text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\0' ? "\\0" : std::string(1, c);
    return text;
}

// Strips one matching pair of double or single quotes; a value of one quote character is kept as
// it is.
std::string_view without_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

// A one-byte character that would end or cut a line in the file.
bool breaks_line(std::string_view character) {
    return character.size() == 1 &&
           (character[0] == '\r' || character[0] == '\n' || character[0] == '\0');
}

// Line breakers are checked first; otherwise the character GBK cannot map, or the whole text when
// the conversion names none.
std::optional<std::string> unwritable_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (breaks_line(text.substr(i, 1))) return std::string(text.substr(i, 1));
    std::string unmappable;
    if (!utf8_to_gbk(text, &unmappable)) return unmappable.empty() ? std::string(text) : unmappable;
    return std::nullopt;
}

ini_contents::ini_contents(std::string bytes) : bytes_(std::move(bytes)) { parse(); }

// The status is kept even when the read failed, so callers can tell an unreadable file from the
// bytes read.
ini_contents ini_contents::read(const std::filesystem::path& file, file_failure* failure) {
    std::string bytes;
    const file_status status = read_regular_file(file, bytes, max_ini_file_size, failure);
    ini_contents contents(std::move(bytes));
    contents.status_ = status;
    return contents;
}

// Offsets are stored instead of views so that lines_ stays cheap to copy and the index is rebuilt
// after each splice.
void ini_contents::parse() {
    lines_.clear();
    const std::string_view all = bytes_;
    const auto offset = [&](std::string_view part) {
        return static_cast<std::uint32_t>(part.data() - all.data());
    };
    for (std::size_t begin = 0; begin < all.size();) {
        // Each line runs up to and including its '\n', and the last line may end without one; the
        // lines cover every byte of the file.
        const void* newline = std::memchr(all.data() + begin, '\n', all.size() - begin);
        const std::size_t end =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - all.data()) + 1
                    : all.size();
        const std::string_view text = trim(all.substr(begin, end - begin));
        line at;
        at.begin = static_cast<std::uint32_t>(begin);
        at.end = static_cast<std::uint32_t>(end);
        std::string_view name, value;
        // Kinds are tested in order, so ";a=b" is a comment and "[x]=y" a section.
        if (text.starts_with(';')) {
            at.kind = line_kind::comment;
        } else if (text.starts_with('[')) {
            at.kind = line_kind::section;
            // Stepping by character keeps a trail byte equal to ']' inside a GBK name from closing
            // it; with no ']' the name runs to the line's end.
            std::size_t close = 1;
            while (close < text.size() && text[close] != ']')
                close += character_length(text, close);
            name = trim(text.substr(1, close - 1));
        } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
            at.kind = line_kind::entry;
            name = trim(text.substr(0, equals));
            value = trim(text.substr(equals + 1));
        }
        // An empty name or value leaves its offsets as the line type sets them.
        if (!name.empty()) at.name_begin = offset(name), at.name_end = at.name_begin + name.size();
        if (!value.empty())
            at.value_begin = offset(value), at.value_end = at.value_begin + value.size();
        lines_.push_back(at);
        begin = end;
    }
}

std::string_view ini_contents::raw_text_of(const line& at) const {
    return std::string_view(bytes_).substr(at.begin, at.end - at.begin);
}

std::string_view ini_contents::name_of(const line& at) const {
    return std::string_view(bytes_).substr(at.name_begin, at.name_end - at.name_begin);
}

std::optional<std::pair<std::size_t, std::size_t>> ini_contents::find_section(
    std::string_view gbk) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != line_kind::section || !same_name(name_of(lines_[i]), gbk)) continue;
        std::size_t last = i + 1;
        while (last < lines_.size() && lines_[last].kind != line_kind::section) ++last;
        return std::pair{i + 1, last};
    }
    return std::nullopt;
}

// The first entry of that name within the range; later duplicates are never read.
std::optional<std::size_t> ini_contents::find_key(std::pair<std::size_t, std::size_t> range,
                                                  std::string_view gbk) const {
    for (std::size_t i = range.first; i < range.second; ++i)
        if (lines_[i].kind == line_kind::entry && same_name(name_of(lines_[i]), gbk)) return i;
    return std::nullopt;
}

std::string ini_contents::value(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
    const auto section_name = file_name_of(section), key_name = file_name_of(key);
    // A name GBK cannot hold can be in no section, so the default is returned.
    if (!section_name || !key_name) return std::string(default_value);
    const auto range = find_section(*section_name);
    if (!range) return std::string(default_value);
    const auto found = find_key(*range, *key_name);
    if (!found) return std::string(default_value);
    const line& at = lines_[*found];
    return gbk_to_utf8(without_quotes(
        std::string_view(bytes_).substr(at.value_begin, at.value_end - at.value_begin)));
}

// Counts every header of that name, so a caller can see a section given twice; a name GBK cannot
// hold counts 0.
std::size_t ini_contents::section_count(std::string_view section) const {
    const auto name = file_name_of(section);
    std::size_t count = 0;
    for (const line& at : lines_)
        count += name && at.kind == line_kind::section && same_name(name_of(at), *name);
    return count;
}

// Counts the key in every section of that name, since inside is reset at each header; entries
// before the first header are never counted.
std::size_t ini_contents::key_count(std::string_view section, std::string_view key) const {
    const auto section_name = file_name_of(section), key_name = file_name_of(key);
    if (!section_name || !key_name) return 0;
    std::size_t count = 0;
    bool inside = false;
    for (const line& at : lines_) {
        if (at.kind == line_kind::section) inside = same_name(name_of(at), *section_name);
        count += inside && at.kind == line_kind::entry && same_name(name_of(at), *key_name);
    }
    return count;
}

// Checks section, key and value before anything changes, so a refused entry leaves the bytes and
// the index as they were.
bool ini_contents::set(const ini_entry& entry, std::string* error) {
    const auto refuse = [&](const std::string& why) {
        if (error)
            *error = std::string("[")
                         .append(shown(entry.section))
                         .append("] ")
                         .append(shown(entry.key))
                         .append(": ")
                         .append(why);
        return false;
    };
    for (const std::string* text : {&entry.section, &entry.key, &entry.value}) {
        const auto bad = unwritable_character(*text);
        if (!bad) continue;
        const char* part = text == &entry.value ? "value" : text == &entry.key ? "key" : "section";
        if (breaks_line(*bad))
            return refuse(std::string("the ") + part + " holds a line break or NUL character");
        return refuse("the character \"" + *bad + "\" cannot be stored in the file");
    }
    // A name that would read back as another one, or as no name at all.
    const std::string_view key = trim(entry.key);
    // A ']' would cut the section name short when the file is read back.
    if (entry.section.find(']') != std::string::npos)
        return refuse("a section name cannot hold \"]\"");
    // A key with '=' would read back as a shorter key, and one starting with '[' or ';' as a
    // header or a comment.
    if (key.find('=') != std::string_view::npos || key.starts_with('[') || key.starts_with(';'))
        return refuse("a key cannot hold \"=\" or begin with \"[\" or \";\"");

    // These conversions follow the checks above, which passed all three texts through utf8_to_gbk.
    const std::string section_name = *utf8_to_gbk(trim(entry.section));
    const std::string entry_line = *utf8_to_gbk(entry.key + "=" + entry.value);
    // The change is one splice: removed bytes at a place give way to inserted ones.
    std::size_t at = bytes_.size(), removed = 0;
    std::string inserted;
    const auto range = find_section(section_name);
    if (!range) {
        // A last line without a line end gets one before the new section starts.
        if (!bytes_.empty() && bytes_.back() != '\n') inserted = "\r\n";
        inserted += *utf8_to_gbk("[" + entry.section + "]") + "\r\n" + entry_line + "\r\n";
    } else if (const auto found = find_key(*range, *utf8_to_gbk(key))) {
        const line& replaced = lines_[*found];
        at = replaced.begin;
        removed = replaced.end - replaced.begin;
        // The new line ends with "\r\n" only if the old one had a line end, so a last line without
        // one stays without.
        inserted = entry_line + (bytes_[replaced.end - 1] == '\n' ? "\r\n" : "");
    } else {
        // After the last line of the section that is not blank (the header when it is empty).
        std::size_t after = range->first - 1;
        for (std::size_t i = range->first; i < range->second; ++i)
            if (!trim(raw_text_of(lines_[i])).empty()) after = i;
        at = lines_[after].end;
        // A line without a line end (the file's last) gets one before the new entry.
        inserted = (bytes_[at - 1] != '\n' ? "\r\n" : "") + entry_line + "\r\n";
    }
    // The size is checked before the splice, so a refusal changes nothing.
    if (bytes_.size() - removed + inserted.size() > max_ini_file_size)
        return refuse("the file would grow past " + std::to_string(max_ini_file_size) + " bytes");
    bytes_.replace(at, removed, inserted);
    // The splice shifts every later offset, so the whole index is rebuilt.
    parse();
    return true;
}

std::string read_ini_value(const std::filesystem::path& file, const std::string& section,
                           const std::string& key, const std::string& default_value) {
    // Reads the whole file for each lookup and keeps nothing between calls.
    return ini_contents::read(file).value(section, key, default_value);
}

bool write_ini_values(const std::filesystem::path& file, const std::vector<ini_entry>& entries,
                      file_failure* failure) {
    file_failure why;
    const auto fail = [&](const char* what) {
        qCWarning(log_files).noquote() << what << QString::fromStdString(file.string()) << ":"
                                       << QString::fromStdString(why.detail);
        if (failure) *failure = why;
        return false;
    };
    ini_contents contents = ini_contents::read(file, &why);
    // Any status other than unreadable goes on with the bytes read.
    if (contents.status() == file_status::unreadable) return fail("cannot read");
    for (const ini_entry& entry : entries) {
        std::string refusal;
        if (!contents.set(entry, &refusal)) {
            // The refusal goes to the log as detail, while the operator is told the cause other
            // for the file.
            why = {file_cause::other, file, refusal};
            return fail("cannot write");
        }
    }
    // A write failure is logged and filled into failure by write_file_atomically itself.
    return write_file_atomically(file, contents.bytes(), failure);
}

bool write_ini_value(const std::filesystem::path& file, const std::string& section,
                     const std::string& key, const std::string& value, file_failure* failure) {
    // One entry, written the same way as a list.
    return write_ini_values(file, {{section, key, value}}, failure);
}
