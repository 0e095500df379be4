#include "platform/ini_file.h"

#include <optional>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/text_encoding.h"

namespace {

// One line of the file: its raw bytes (line end included) and where it sits.
struct ini_line {
    size_t begin, end;  // raw byte range, line end included
};

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::vector<ini_line> split_lines(const std::string& bytes) {
    std::vector<ini_line> lines;
    size_t begin = 0;
    while (begin < bytes.size()) {
        const size_t newline = bytes.find('\n', begin);
        const size_t end = newline == std::string::npos ? bytes.size() : newline + 1;
        lines.push_back({begin, end});
        begin = end;
    }
    return lines;
}

// The parsed file: names are compared in UTF-8, since a GBK trail byte may look like a letter.
struct ini_document {
    std::string bytes;
    std::vector<ini_line> lines;
    std::vector<std::string> text;  // each line in UTF-8, trimmed

    explicit ini_document(std::string raw) : bytes(std::move(raw)), lines(split_lines(bytes)) {
        for (const ini_line& line : lines)
            text.emplace_back(trim(
                gbk_to_utf8(std::string_view(bytes).substr(line.begin, line.end - line.begin))));
    }

    std::optional<std::string_view> section_name(size_t i) const {
        const std::string_view line = text[i];
        if (line.empty() || line.front() != '[') return std::nullopt;
        const size_t close = line.find(']');
        return trim(
            line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }

    // Lines [first, last) of the first section so named, or nullopt.
    std::optional<std::pair<size_t, size_t>> find_section(std::string_view name) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto found = section_name(i);
            if (!found || !same_name(*found, name)) continue;
            size_t last = i + 1;
            while (last < lines.size() && !section_name(last)) ++last;
            return std::pair{i + 1, last};
        }
        return std::nullopt;
    }

    // The line of key within [first, last), and its value.
    std::optional<size_t> find_key(std::pair<size_t, size_t> range, std::string_view key,
                                   std::string_view* value = nullptr) const {
        for (size_t i = range.first; i < range.second; ++i) {
            const std::string_view line = text[i];
            if (line.empty() || line.front() == ';') continue;
            const size_t equals = line.find('=');
            if (equals == std::string_view::npos || !same_name(trim(line.substr(0, equals)), key))
                continue;
            if (value) *value = trim(line.substr(equals + 1));
            return i;
        }
        return std::nullopt;
    }
};

std::string_view without_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string read_ini_value(const std::filesystem::path& file, const std::string& section,
                           const std::string& key, const std::string& default_value) {
    std::string bytes;
    if (!read_whole_file(file, bytes)) return default_value;
    const ini_document document(std::move(bytes));
    const auto range = document.find_section(trim(section));
    if (!range) return default_value;
    std::string_view value;
    if (!document.find_key(*range, trim(key), &value)) return default_value;
    return std::string(without_quotes(value));
}

bool write_ini_value(const std::filesystem::path& file, const std::string& section,
                     const std::string& key, const std::string& value, std::string* error) {
    std::string unmappable;
    const auto entry = utf8_to_gbk(key + "=" + value, &unmappable);
    const auto header = utf8_to_gbk("[" + section + "]", &unmappable);
    if (!entry || !header) {
        if (error) *error = "the character \"" + unmappable + "\" cannot be stored in the file";
        return false;
    }
    std::string bytes;
    std::error_code unknown;
    if (!read_whole_file(file, bytes) && (std::filesystem::exists(file, unknown) || unknown)) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    const ini_document document(std::move(bytes));
    const std::string& old = document.bytes;
    const std::string line = *entry + "\r\n";

    std::string updated;
    const auto range = document.find_section(trim(section));
    if (!range) {
        updated = old;
        if (!updated.empty() && updated.back() != '\n') updated += "\r\n";
        updated += *header + "\r\n" + line;
    } else if (const auto found = document.find_key(*range, trim(key))) {
        const ini_line& replaced = document.lines[*found];
        const bool had_line_end = old[replaced.end - 1] == '\n';
        updated = old.substr(0, replaced.begin) + *entry + (had_line_end ? "\r\n" : "") +
                  old.substr(replaced.end);
    } else {
        // After the last line of the section that is not blank (the header when it is empty).
        size_t after = range->first - 1;
        for (size_t i = range->first; i < range->second; ++i)
            if (!document.text[i].empty()) after = i;
        const size_t at = document.lines[after].end;
        const bool needs_line_end = old[at - 1] != '\n';
        updated = old.substr(0, at) + (needs_line_end ? "\r\n" : "") + line + old.substr(at);
    }
    return write_file_atomically(file, updated, error);
}
