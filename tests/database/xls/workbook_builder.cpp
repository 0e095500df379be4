/*
 * Builds .xls test inputs byte by byte. The bytes class appends little-endian fields, record()
 * frames a BIFF record as type, length and body, and the cell and globals helpers fill those
 * bodies. workbook_stream lays out a globals substream whose BOUNDSHEET records hold the offsets
 * of the sheet substreams that follow it. compound_file wraps named streams in a compound file,
 * packing small streams into a mini stream and chaining the rest through the FAT. The offset
 * helpers at the end read the header of a compound_file() output, so tests can find and overwrite
 * FAT and directory entries.
 */
#include "workbook_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace xls_test {

namespace {

// Special FAT and mini FAT values: an unused entry, the last sector of a chain, and sectors that
// hold the FAT itself or the DIFAT.
constexpr uint32_t free_sector = 0xFFFFFFFF;
constexpr uint32_t end_of_chain = 0xFFFFFFFE;
constexpr uint32_t fat_marker = 0xFFFFFFFD;
constexpr uint32_t difat_marker = 0xFFFFFFFC;
// Fills a directory entry's left, right or child link when it has none.
constexpr uint32_t no_entry = 0xFFFFFFFF;
// Streams shorter than mini_cutoff bytes go to the mini stream in mini_size pieces, and the same
// cutoff is written into the header.
constexpr size_t mini_cutoff = 4096;
constexpr size_t mini_size = 64;

// True when every UTF-16 unit is at most 0xFF, so the text can be stored one byte per character;
// an empty text fits.
bool fits_latin1(std::u16string_view text) {
    for (const char16_t c : text)
        if (c > 0xFF) return false;
    return true;
}

// Writes each UTF-16 unit as its low byte, then its high byte when wide, so wide output is
// UTF-16LE and narrow output drops the high byte. For example, u"é" (0x00E9) gives E9 when narrow
// and E9 00 when wide.
std::string characters(std::u16string_view text, bool wide) {
    std::string out;
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        if (wide) out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Row, column and XF index open every cell record, 16 bits each, six bytes in all.
std::string cell_head(unsigned row, unsigned column, unsigned xf) {
    return bytes().u16(row).u16(column).u16(xf);
}

}  // namespace

// Keeps only the low 8 bits; the wider writers build on it low byte first, so u16(0x1234) appends
// 34 12.
bytes& bytes::u8(unsigned value) {
    data_.push_back(static_cast<char>(value & 0xFF));
    return *this;
}
bytes& bytes::u16(unsigned value) { return u8(value).u8(value >> 8); }
bytes& bytes::u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
bytes& bytes::u64(uint64_t value) {
    return u32(static_cast<uint32_t>(value)).u32(static_cast<uint32_t>(value >> 32));
}
// Copies the double's bit pattern into an integer and writes it through u64, low byte first.
bytes& bytes::f64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return u64(bits);
}
bytes& bytes::raw(std::string_view data) {
    data_.append(data);
    return *this;
}

// Picks the sequence length from the lead byte alone: below 0x80 one byte, below 0xE0 two, below
// 0xF0 three, otherwise four. Each following byte adds its low six bits. Code points from 0x10000
// up become a surrogate pair. For U+1F600, c - 0x10000 = 0xF600, which gives 0xD800 + 0x3D =
// 0xD83D and 0xDC00 + 0x200 = 0xDE00.
std::u16string utf16(std::string_view utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c;
        size_t n;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else if (b < 0xE0) {
            c = b & 0x1F;
            n = 2;
        } else if (b < 0xF0) {
            c = b & 0x0F;
            n = 3;
        } else {
            c = b & 0x07;
            n = 4;
        }
        for (size_t k = 1; k < n; ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string utf16le(std::u16string_view text) { return characters(text, true); }

// A 16-bit type, a 16-bit body length, then the body. For example, record(0x000A, "") is the four
// bytes 0A 00 00 00.
std::string record(uint16_t type, std::string_view data) {
    return bytes().u16(type).u16(static_cast<unsigned>(data.size())).raw(data);
}

// The length counts UTF-16 units, not bytes, and the flags byte is 1 for two bytes per character,
// 0 for one. For example, "h" gives 01 00 00 68, and with short_length it gives 01 00 68.
std::string biff8_string(std::string_view utf8, bool short_length, bool force_wide) {
    const std::u16string text = utf16(utf8);
    const bool wide = force_wide || !fits_latin1(text);
    bytes out;
    if (short_length)
        out.u8(static_cast<unsigned>(text.size()));
    else
        out.u16(static_cast<unsigned>(text.size()));
    return out.u8(wide ? 1 : 0).raw(characters(text, wide));
}

std::string number_cell(unsigned row, unsigned column, unsigned xf, double value) {
    return record(0x0203, bytes().raw(cell_head(row, column, xf)).f64(value));
}
std::string rk_cell(unsigned row, unsigned column, unsigned xf, uint32_t rk) {
    return record(0x027E, bytes().raw(cell_head(row, column, xf)).u32(rk));
}
// The body is the row, the first column, an XF and RK value per cell, then the last column,
// first_column + count - 1. Two cells from column 3 end with 4.
std::string mulrk_cell(unsigned row, unsigned first_column,
                       const std::vector<std::pair<unsigned, uint32_t>>& xf_rk) {
    bytes data;
    data.u16(row).u16(first_column);
    for (const auto& [xf, rk] : xf_rk) data.u16(xf).u32(rk);
    data.u16(first_column + static_cast<unsigned>(xf_rk.size()) - 1);
    return record(0x00BD, data);
}
std::string labelsst_cell(unsigned row, unsigned column, unsigned xf, uint32_t index) {
    return record(0x00FD, bytes().raw(cell_head(row, column, xf)).u32(index));
}
// Label, blank and boolean cells all use the fixed XF index 15 here.
std::string label_cell(unsigned row, unsigned column, std::string_view utf8) {
    return record(0x0204, cell_head(row, column, 15) + biff8_string(utf8));
}
// A BIFF5 label has a 16-bit byte count and the bytes as given, with no flags byte.
std::string label_cell_biff5(unsigned row, unsigned column, std::string_view code_page_bytes) {
    return record(0x0204, bytes()
                              .raw(cell_head(row, column, 15))
                              .u16(static_cast<unsigned>(code_page_bytes.size()))
                              .raw(code_page_bytes));
}
std::string blank_cell(unsigned row, unsigned column) {
    return record(0x0201, cell_head(row, column, 15));
}
// Writes count XF indexes of 15, then the last column. Three blanks from column 2 end with column
// 4.
std::string mulblank_cell(unsigned row, unsigned first_column, unsigned count) {
    bytes data;
    data.u16(row).u16(first_column);
    for (unsigned i = 0; i < count; ++i) data.u16(15);
    return record(0x00BE, data.u16(first_column + count - 1));
}
std::string boolerr_cell(unsigned row, unsigned column, unsigned value, bool error) {
    return record(0x0205, bytes().raw(cell_head(row, column, 15)).u8(value).u8(error ? 1 : 0));
}
// result is copied in unchecked, so its length decides where the trailing zero fields and the
// expression length fall.
std::string formula_cell(unsigned row, unsigned column, unsigned xf, std::string_view result,
                         uint16_t type) {
    // The parsed expression is irrelevant to the reader: an empty one (cce 0) will do.
    return record(type, bytes().raw(cell_head(row, column, xf)).raw(result).u16(0).u32(0).u16(0));
}
std::string formula_number(double value) { return bytes().f64(value); }
// The eight result bytes are kind, 0, value, 0, two zero bytes and 0xFFFF at the end. That final
// tag is what sets these results apart from a double.
std::string formula_tagged(unsigned kind, unsigned value) {
    return bytes().u8(kind).u8(0).u8(value).u8(0).u16(0).u16(0xFFFF);
}
// First row 0 and first column 0, with rows and columns as the limits, then a trailing zero field.
std::string dimensions(uint32_t rows, unsigned columns) {
    return record(0x0200, bytes().u32(0).u32(rows).u16(0).u16(columns).u16(0));
}

std::string format_record(unsigned id, std::string_view code) {
    return record(0x041E, bytes().u16(id).raw(biff8_string(code)));
}
std::string xf_record(unsigned format) {
    // The body is a zero field, the format id, then 16 zero bytes.
    return record(0x00E0, bytes().u16(0).u16(format).raw(std::string(16, '\0')));
}
// Writes the string count twice, then each string in BIFF8 form. There are no CONTINUE records, so
// all strings must fit in one record body.
std::string sst_record(const std::vector<std::string>& utf8_strings) {
    bytes data;
    data.u32(static_cast<uint32_t>(utf8_strings.size()))
        .u32(static_cast<uint32_t>(utf8_strings.size()));
    for (const auto& s : utf8_strings) data.raw(biff8_string(s));
    return record(0x00FC, data);
}

namespace {

// BOUNDSHEET records carry the absolute offset of their sheet's BOF. So the globals part is
// measured first with a dummy offset of 0; this works because a BOUNDSHEET's size does not depend
// on its offset.
std::string workbook_stream(std::string_view globals, const std::vector<sheet>& sheets,
                            bool biff8) {
    const std::string bof_globals =
        record(0x0809, bytes().u16(biff8 ? 0x0600 : 0x0500).u16(0x0005).raw(std::string(12, '\0')));
    const std::string eof = record(0x000A, "");
    // The body is the sheet offset, a zero byte, the kind, then the name. BIFF8 uses a
    // short-length BIFF8 string; BIFF5 uses a length byte and the raw bytes.
    auto boundsheet = [&](const sheet& s, uint32_t offset) {
        bytes data;
        data.u32(offset).u8(0).u8(s.kind);
        if (biff8)
            data.raw(biff8_string(s.name, true));
        else
            data.u8(static_cast<unsigned>(s.name.size())).raw(s.name);
        return record(0x0085, data);
    };
    // This is the first sheet's BOF offset: the globals BOF, the globals, every BOUNDSHEET and the
    // EOF. Each later sheet adds the length of body written so far.
    size_t offset = bof_globals.size() + globals.size() + eof.size();
    for (const sheet& s : sheets) offset += boundsheet(s, 0).size();
    std::string head = bof_globals + std::string(globals);
    std::string body;
    for (const sheet& s : sheets) {
        head += boundsheet(s, static_cast<uint32_t>(offset + body.size()));
        body += record(
            0x0809,
            bytes().u16(biff8 ? 0x0600 : 0x0500).u16(s.substream).raw(std::string(12, '\0')));
        body += s.records + eof;
    }
    return head + eof + body;
}

}  // namespace

std::string biff8_stream(std::string_view globals, const std::vector<sheet>& sheets) {
    return workbook_stream(globals, sheets, true);
}
std::string biff5_stream(std::string_view globals, const std::vector<sheet>& sheets) {
    return workbook_stream(globals, sheets, false);
}

namespace {

// One directory entry as it will be written, with type 1 for a storage, 2 for a stream and 5 for
// the root. Links are indexes into the flat list; compound_file fills in start and size.
struct flat_entry {
    std::u16string name;
    uint8_t type = 0;
    const std::string* data = nullptr;
    uint32_t left = no_entry, right = no_entry, child = no_entry;
    uint32_t start = end_of_chain;
    uint64_t size = 0;
};

// Appends children depth first. The first child is linked as the parent's child and each later one
// as the previous sibling's right link, so left links stay no_entry. For a root with A and storage
// B holding C: A=1, B=2, C=3, root.child=1, A.right=2, B.child=3.
void flatten(const std::vector<cfb_entry>& children, size_t parent, std::vector<flat_entry>& out) {
    uint32_t previous = no_entry;
    for (const cfb_entry& c : children) {
        const auto index = static_cast<uint32_t>(out.size());
        flat_entry e;
        e.name = utf16(c.name);
        e.type = c.storage ? 1 : 2;
        // Points into the caller's cfb_entry, so root_children must stay alive until compound_file
        // returns.
        e.data = c.storage ? nullptr : &c.data;
        e.size = c.storage ? 0 : c.data.size();
        out.push_back(e);
        if (previous == no_entry)
            out[parent].child = index;
        else
            out[previous].right = index;
        previous = index;
        if (c.storage) flatten(c.children, index, out);
    }
}

}  // namespace

// Flattens the tree and packs the small streams into the mini stream. It then counts sectors,
// sizes the FAT to cover itself, and lays out sectors in order: FAT, DIFAT, directory, mini FAT,
// mini stream, padding, large streams. Sector i starts at byte (i + 1) * sector_size, after the
// header sector.
std::string compound_file(const std::vector<cfb_entry>& root_children, const cfb_options& options) {
    const size_t sector_size = size_t{1} << options.sector_shift;
    const size_t per_fat = sector_size / 4;
    std::vector<flat_entry> entries(1);
    entries[0].name = u"Root Entry";
    entries[0].type = 5;
    flatten(root_children, 0, entries);

    // Small streams go to the mini stream, in 64-byte pieces chained by the mini FAT.
    std::string mini;
    std::vector<uint32_t> mini_fat;
    // Each stream of 1 to 4095 bytes gets consecutive 64-byte mini sectors, chained in the mini
    // FAT and zero-padded to a whole piece; empty streams keep end_of_chain. A 100-byte stream
    // takes 2 pieces, chains s to s+1 to end, and gets 28 bytes of padding.
    for (flat_entry& e : entries) {
        if (e.type != 2 || e.size >= mini_cutoff || e.size == 0) continue;
        const size_t count = (e.size + mini_size - 1) / mini_size;
        e.start = static_cast<uint32_t>(mini.size() / mini_size);
        for (size_t i = 0; i < count; ++i)
            mini_fat.push_back(i + 1 < count ? e.start + static_cast<uint32_t>(i) + 1
                                             : end_of_chain);
        mini += *e.data;
        mini.resize(mini.size() + (count * mini_size - e.size), '\0');
    }
    auto sectors_for = [&](size_t bytes) { return (bytes + sector_size - 1) / sector_size; };
    // Each directory entry is 128 bytes, so a 512-byte sector holds four.
    const size_t directory_sectors = sectors_for(entries.size() * 128);
    const size_t mini_fat_sectors = sectors_for(mini_fat.size() * 4);
    const size_t mini_sectors = sectors_for(mini.size());
    size_t stream_sectors = 0;
    for (const flat_entry& e : entries)
        if (e.type == 2 && e.size >= mini_cutoff) stream_sectors += sectors_for(e.size);
    const size_t content = directory_sectors + mini_fat_sectors + mini_sectors +
                           options.padding_sectors + stream_sectors;
    // Finds the fewest FAT sectors whose entries cover the content plus the FAT and DIFAT sectors
    // themselves. With 512-byte sectors and 200 content sectors, 1 × 128 < 201 but 2 × 128 ≥ 202,
    // so two FAT sectors.
    size_t fat_sectors = 1, difat_sectors = 0;
    for (;;) {
        // Beyond 109 FAT sectors, the rest are listed in DIFAT sectors holding per_fat - 1 entries
        // each; this is a ceiling division. For example, 110 FAT sectors at 128 per FAT give (1 +
        // 126) / 127 = 1.
        difat_sectors = fat_sectors > 109 ? (fat_sectors - 109 + per_fat - 2) / (per_fat - 1) : 0;
        if (fat_sectors * per_fat >= content + fat_sectors + difat_sectors) break;
        ++fat_sectors;
    }
    const size_t total = fat_sectors + difat_sectors + content;
    std::vector<uint32_t> fat(fat_sectors * per_fat, free_sector);
    // Every sector starts zero-filled, so partly written and padding sectors end in zeros.
    std::vector<std::string> sectors(total, std::string(sector_size, '\0'));
    // Allocation cursor. FAT sectors take numbers 0 to fat_sectors - 1, which the header list and
    // put(0, ...) rely on.
    uint32_t next = 0;
    // Returns end_of_chain for zero sectors, so an empty area has no start sector.
    auto chain = [&](size_t count) {  // consecutive sectors, linked in the FAT
        const uint32_t first = next;
        for (size_t i = 0; i < count; ++i, ++next)
            fat[next] = i + 1 < count ? next + 1 : end_of_chain;
        return count ? first : end_of_chain;
    };
    for (size_t i = 0; i < fat_sectors; ++i) fat[next++] = fat_marker;
    const uint32_t first_difat = difat_sectors ? next : end_of_chain;
    for (size_t i = 0; i < difat_sectors; ++i) fat[next++] = difat_marker;
    const uint32_t first_directory = chain(directory_sectors);
    const uint32_t first_mini_fat = chain(mini_fat_sectors);
    const uint32_t first_mini = chain(mini_sectors);
    // Padding sectors are skipped, not chained, so their FAT entries stay free_sector.
    next += static_cast<uint32_t>(options.padding_sectors);

    // Copies data across consecutive sectors from first, filling the last one partly. The area
    // must already be reserved by chain.
    auto put = [&](uint32_t first, std::string_view data) {
        for (size_t i = 0; i * sector_size < data.size(); ++i)
            sectors[first + i].replace(0, std::min(sector_size, data.size() - i * sector_size),
                                       data.substr(i * sector_size, sector_size));
    };
    // Each stream of mini_cutoff bytes or more takes the next count sectors. With scatter, the
    // same sectors are linked in reverse, so the chain runs backwards and start is the highest
    // index.
    for (flat_entry& e : entries) {
        if (e.type != 2 || e.size < mini_cutoff) continue;
        const size_t count = sectors_for(e.size);
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < count; ++i) ids.push_back(next + static_cast<uint32_t>(i));
        next += static_cast<uint32_t>(count);
        if (options.scatter) std::reverse(ids.begin(), ids.end());
        for (size_t i = 0; i < count; ++i) {
            fat[ids[i]] = i + 1 < count ? ids[i + 1] : end_of_chain;
            sectors[ids[i]].replace(0, std::min(sector_size, e.size - i * sector_size),
                                    e.data->substr(i * sector_size, sector_size));
        }
        e.start = ids[0];
    }
    // The root entry's start and size describe the mini stream.
    entries[0].start = mini.empty() ? end_of_chain : first_mini;
    entries[0].size = mini.size();

    std::string directory;
    // Each 128-byte entry holds the UTF-16LE name padded to 64 bytes and its byte length including
    // a terminating zero (18 for "Workbook"). Then come the type, a byte 1, the three links, 36
    // zero bytes, the start and the 64-bit size.
    for (const flat_entry& e : entries) {
        std::string name = utf16le(e.name);
        name.resize(64, '\0');
        directory += bytes()
                         .raw(name)
                         .u16(static_cast<unsigned>(e.name.size() + 1) * 2)
                         .u8(e.type)
                         .u8(1)
                         .u32(e.left)
                         .u32(e.right)
                         .u32(e.child)
                         .raw(std::string(16 + 4 + 16, '\0'))
                         .u32(e.start)
                         .u64(e.size)
                         .str();
    }
    // Fills out the last directory sector with empty 128-byte entries whose links are no_entry.
    while (directory.size() % sector_size) {
        directory += bytes()
                         .raw(std::string(66, '\0'))
                         .u8(0)
                         .u8(0)
                         .u32(no_entry)
                         .u32(no_entry)
                         .u32(no_entry)
                         .raw(std::string(36, '\0'))
                         .u32(0)
                         .u64(0)
                         .str();
    }
    put(first_directory, directory);
    std::string mini_fat_bytes;
    for (const uint32_t v : mini_fat) mini_fat_bytes += bytes().u32(v).str();
    put(first_mini_fat, mini_fat_bytes);
    put(first_mini, mini);
    std::string fat_bytes;
    for (const uint32_t v : fat) fat_bytes += bytes().u32(v).str();
    // The FAT starts at sector 0, so FAT sector i is file sector i.
    put(0, fat_bytes);
    // The header lists the first 109 FAT sectors, the DIFAT sectors the rest.
    std::vector<uint32_t> difat_entries;
    // FAT sectors past the first 109 are numbered 109, 110 and on, because FAT sector i is file
    // sector i.
    for (size_t i = 109; i < fat_sectors; ++i) difat_entries.push_back(static_cast<uint32_t>(i));
    // Each DIFAT sector holds per_fat - 1 FAT sector numbers, with unused slots set to
    // free_sector. It ends with the next DIFAT sector, which is the following consecutive one, or
    // end_of_chain.
    for (size_t d = 0; d < difat_sectors; ++d) {
        bytes data;
        for (size_t j = 0; j + 1 < per_fat; ++j) {
            const size_t k = d * (per_fat - 1) + j;
            data.u32(k < difat_entries.size() ? difat_entries[k] : free_sector);
        }
        data.u32(d + 1 < difat_sectors ? first_difat + static_cast<uint32_t>(d) + 1 : end_of_chain);
        sectors[first_difat + d] = data;
    }

    // Writes version 4 for 4096-byte sectors and 3 otherwise, as in cfb_options. The directory
    // sector count is written only for version 4.
    bytes header;
    header.raw(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        .raw(std::string(16, '\0'))
        .u16(0x3E)
        .u16(options.sector_shift == 12 ? 4 : 3)
        .u16(0xFFFE)
        .u16(options.sector_shift)
        .u16(6)
        .raw(std::string(6, '\0'))
        .u32(options.sector_shift == 12 ? static_cast<uint32_t>(directory_sectors) : 0)
        .u32(static_cast<uint32_t>(fat_sectors))
        .u32(first_directory)
        .u32(0)
        .u32(mini_cutoff)
        .u32(first_mini_fat)
        .u32(static_cast<uint32_t>(mini_fat_sectors))
        .u32(first_difat)
        .u32(static_cast<uint32_t>(difat_sectors));
    // The header's 109 slots name FAT sectors 0 to 108, with free_sector past fat_sectors.
    for (size_t i = 0; i < 109; ++i)
        header.u32(i < fat_sectors ? static_cast<uint32_t>(i) : free_sector);
    std::string file = header;
    // The header is padded to a full sector, so with 4096-byte sectors, sector 0 starts at byte
    // 4096.
    file.resize(sector_size, '\0');
    for (const std::string& s : sectors) file += s;
    return file;
}

std::string xls_file(const std::string& workbook_stream, const cfb_options& options) {
    return compound_file({{"Workbook", workbook_stream}}, options);
}

// Rows and columns are zero-based, and empty texts get no record at all.
std::string text_workbook(const std::vector<text_sheet>& sheets) {
    std::vector<sheet> built;
    for (const text_sheet& given : sheets) {
        std::string records;
        for (size_t row = 0; row < given.rows.size(); ++row)
            for (size_t column = 0; column < given.rows[row].size(); ++column)
                if (!given.rows[row][column].empty())
                    records += label_cell(static_cast<unsigned>(row), static_cast<unsigned>(column),
                                          given.rows[row][column]);
        built.push_back({given.name, records});
    }
    // No globals records, so every label carries its text inline rather than through a shared
    // string table.
    return xls_file(biff8_stream({}, built));
}

// Reads the sector shift from header byte 0x1E and finds which FAT sector holds the entry, using
// the list at 0x4C. With 512-byte sectors, sector 300 is in listed FAT sector 2 at entry 44, so
// the offset is (fat_sector + 1) × 512 + 176.
size_t fat_entry_offset(const std::string& file, uint32_t sector) {
    const unsigned shift = static_cast<unsigned char>(file[0x1E]);
    const size_t per_fat = (size_t{1} << shift) / 4;
    // Only FAT sectors listed in the header are reachable; those listed in DIFAT sectors are not.
    if (sector / per_fat >= 109) throw std::out_of_range("FAT sector not in the header");
    const uint32_t fat_sector = read_u32(file, 0x4C + 4 * (sector / per_fat));
    return ((size_t{fat_sector} + 1) << shift) + 4 * (sector % per_fat);
}

// Starts from the first directory sector at 0x30 and counts 128-byte entries from there. This
// assumes consecutive directory sectors, as compound_file lays them out.
size_t directory_entry_offset(const std::string& file, uint32_t index) {
    const unsigned shift = static_cast<unsigned char>(file[0x1E]);
    return ((size_t{read_u32(file, 0x30)} + 1) << shift) + 128 * size_t{index};
}

// Little-endian, built from the highest byte down; at() throws std::out_of_range past the end.
uint32_t read_u32(const std::string& file, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(file.at(offset + i));
    return value;
}

// Little-endian; at() throws std::out_of_range rather than growing the file.
void write_u32(std::string& file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<char>(value >> (8 * i));
}

}  // namespace xls_test
