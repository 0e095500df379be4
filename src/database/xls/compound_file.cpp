/*
 * Reads an OLE2 compound file held in memory. open checks the header, then loads the sector
 * allocation table (FAT) from the header's and the DIFAT's lists, then the directory entries
 * through a FAT chain; that order is needed because the directory's sectors are found through the
 * FAT. find_root_stream looks up a stream among the root's children. read_stream gathers a
 * stream's sectors through the FAT, or through the mini FAT and mini stream for streams below the
 * cutoff, which load_mini_stream loads on first need. Every chain goes through follow_chain, which
 * bounds it by the sectors present and stops at the first repeat, so a damaged file fails with a
 * reason in error instead of looping or reading past its end.
 */
#include "database/xls/compound_file.h"

#include <algorithm>
#include <limits>

#include "database/xls/little_endian.h"

namespace xls {

namespace {

// FAT entries: free and end-of-chain markers. Any value above last_regular_sector is no sector
// index, and the header and DIFAT lists end at such a value.
constexpr uint32_t free_sector = 0xFFFFFFFF;
constexpr uint32_t end_of_chain = 0xFFFFFFFE;
constexpr uint32_t last_regular_sector = 0xFFFFFFFA;
// Passed as wanted to follow_chain: the chain runs to end_of_chain, with no size to check it
// against.
constexpr uint64_t unknown_length = std::numeric_limits<uint64_t>::max();
constexpr size_t header_size = 512;
constexpr size_t entry_size = 128;
constexpr size_t header_difat_entries = 109;

// Always returns false, so a caller fails and records the reason in one statement.
bool fail(std::string& error, const char* why) {
    error = std::string("damaged compound file: ") + why;
    return false;
}

// Folds only A-Z; every other UTF-16 unit compares as it is.
char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

}  // namespace

std::string_view compound_file::sector(uint32_t index) const {
    // The header takes the place of sector -1, so sector i starts at (i + 1) << shift: with
    // 512-byte sectors, sector 0 starts at 512 and sector 3 at 2048. The last sector may come back
    // short, and one past the file's end comes back empty.
    const uint64_t offset = (static_cast<uint64_t>(index) + 1) << sector_shift_;
    if (offset >= file_.size()) return {};
    return file_.substr(offset, size_t{1} << sector_shift_);
}

bool compound_file::open(std::string_view file, std::string& error) {
    file_ = file;
    if (file.size() < header_size || file.substr(0, 8) != compound_file_signature)
        return fail(error, "bad header");
    const char* header = file.data();
    sector_shift_ = le16(header + 0x1E);
    mini_shift_ = le16(header + 0x20);
    // Real files use 512 or 4096 byte sectors; anything far off is damage, and would overflow.
    if (sector_shift_ < 9 || sector_shift_ > 16 || mini_shift_ < 1 || mini_shift_ > sector_shift_)
        return fail(error, "bad sector size");
    // Only major version 4 keeps the upper 32 bits of a stream's size; see load_directory.
    version4_ = le16(header + 0x1A) >= 4;
    // Streams smaller than this many bytes live in the mini stream; see read_stream.
    mini_cutoff_ = le32(header + 0x38);
    const uint64_t sector_size = uint64_t{1} << sector_shift_;
    // Counts the sectors after the header, rounding up so that a short last sector counts: a
    // 1300-byte file with 512-byte sectors has (1300 - 512 + 511) / 512 = 2. The cap keeps every
    // counted index below the marker values.
    const uint64_t sectors =
        file.size() > sector_size ? (file.size() - sector_size + sector_size - 1) / sector_size : 0;
    sector_count_ = static_cast<uint32_t>(std::min<uint64_t>(sectors, last_regular_sector));
    // The directory is found through the FAT, so load_fat must run first.
    return load_fat(error) && load_directory(error);
}

bool compound_file::load_fat(std::string& error) {
    const char* header = file_.data();
    // Each FAT or DIFAT sector holds 4-byte sector numbers: 128 per 512-byte sector.
    const size_t per_sector = (size_t{1} << sector_shift_) / 4;
    // The header's count cannot exceed the sectors the file has; a larger one is damage we survive.
    const uint32_t fat_count = std::min(le32(header + 0x2C), sector_count_);
    std::vector<uint32_t> fat_sectors;
    fat_sectors.reserve(fat_count);
    bool ended = false;
    // The header lists up to 109 FAT sectors. A marker ends the list early, and the DIFAT chain is
    // then not read.
    for (size_t i = 0; i < header_difat_entries && fat_sectors.size() < fat_count; ++i) {
        const uint32_t id = le32(header + 0x4C + 4 * i);
        if (id > last_regular_sector) {
            ended = true;
            break;
        }
        fat_sectors.push_back(id);
    }
    // Files over about 7 MB list the rest of their FAT sectors in a chain of DIFAT sectors, each
    // ending with the next one's index.
    std::vector<bool> seen(sector_count_);
    // Each DIFAT sector gives per_sector - 1 FAT sector numbers, and its last slot links to the
    // next one. seen stops a chain that comes back to a sector already visited. A marker as the
    // link ends the chain without error.
    uint32_t next = le32(header + 0x44);
    while (!ended && fat_sectors.size() < fat_count && next <= last_regular_sector) {
        if (next >= sector_count_ || seen[next]) return fail(error, "bad DIFAT chain");
        seen[next] = true;
        const std::string_view difat = sector(next);
        if (difat.size() < per_sector * 4) return fail(error, "truncated DIFAT sector");
        for (size_t j = 0; j + 1 < per_sector && fat_sectors.size() < fat_count; ++j) {
            const uint32_t id = le32(difat.data() + 4 * j);
            if (id > last_regular_sector) {
                ended = true;
                break;
            }
            fat_sectors.push_back(id);
        }
        next = le32(difat.data() + 4 * (per_sector - 1));
    }
    // Finding fewer FAT sectors than the header claims is accepted, as long as at least one is
    // found.
    if (fat_sectors.empty()) return fail(error, "no allocation table");

    fat_.reserve(fat_sectors.size() * per_sector);
    for (const uint32_t id : fat_sectors) {
        if (id >= sector_count_) return fail(error, "allocation table sector out of range");
        const std::string_view bytes = sector(id);
        for (size_t j = 0; j < per_sector; ++j)
            fat_.push_back(4 * j + 4 <= bytes.size() ? le32(bytes.data() + 4 * j) : free_sector);
    }
    return true;
}

bool compound_file::follow_chain(uint32_t start, const std::vector<uint32_t>& table, uint32_t limit,
                                 uint64_t wanted, std::vector<uint32_t>& chain,
                                 std::string& error) const {
    chain.clear();
    // wanted counts sectors, not bytes. A chain holds each sector at most once, so it cannot be
    // longer than limit, and asking for more fails before anything is reserved.
    if (wanted != unknown_length) {
        if (wanted > limit) return fail(error, "stream larger than the file");
        chain.reserve(wanted);
    }
    // Every sector may appear once: a repeat means the chain loops.
    std::vector<bool> seen(limit);
    uint32_t current = start;
    // With a known length, the loop stops as soon as wanted sectors are gathered, without reading
    // the last sector's table entry; a chain that ends early fails. With unknown_length, the chain
    // runs to end_of_chain. A free marker in the chain is above limit and fails.
    while (chain.size() < wanted) {
        if (current == end_of_chain) {
            if (wanted == unknown_length) break;
            return fail(error, "stream shorter than its size");
        }
        if (current >= limit) return fail(error, "sector chain leaves the file");
        if (seen[current]) return fail(error, "sector chain loops");
        seen[current] = true;
        chain.push_back(current);
        if (chain.size() == wanted) break;
        // A sector within limit can still have no entry, when the table covers fewer sectors than
        // limit.
        if (current >= table.size()) return fail(error, "sector chain leaves the allocation table");
        current = table[current];
    }
    return true;
}

bool compound_file::load_directory(std::string& error) {
    std::vector<uint32_t> chain;
    // The directory's start comes from the header; its length is unknown, so its chain runs to
    // end_of_chain.
    if (!follow_chain(le32(file_.data() + 0x30), fat_, sector_count_, unknown_length, chain, error))
        return false;
    const size_t per_sector = (size_t{1} << sector_shift_) / entry_size;
    entries_.reserve(chain.size() * per_sector);
    for (const uint32_t id : chain) {
        const std::string_view bytes = sector(id);
        // Each sector is cut into 128-byte entries, and a partial entry at the end of a short
        // sector is dropped.
        for (size_t k = 0; (k + 1) * entry_size <= bytes.size(); ++k) {
            const char* p = bytes.data() + k * entry_size;
            entry e;
            // The name's byte length includes its terminating zero and is capped at the 64-byte
            // field. Pairs of bytes become UTF-16 units, and trailing zeros are dropped: a length
            // of 12 gives 6 units, and 5 once the terminator is removed.
            const size_t name_bytes = std::min<size_t>(le16(p + 0x40), 64);
            for (size_t c = 0; c + 1 < name_bytes; c += 2) e.name.push_back(le16(p + c));
            while (!e.name.empty() && e.name.back() == 0) e.name.pop_back();
            e.type = static_cast<uint8_t>(p[0x42]);
            e.left = le32(p + 0x44);
            e.right = le32(p + 0x48);
            e.child = le32(p + 0x4C);
            e.start = le32(p + 0x74);
            // Version 3 files may leave garbage in the size's high half.
            e.size = le32(p + 0x78);
            if (version4_) e.size |= static_cast<uint64_t>(le32(p + 0x7C)) << 32;
            entries_.push_back(std::move(e));
        }
    }
    // find_root_stream and load_mini_stream both start from entry 0.
    if (entries_.empty() || entries_[0].type != 5) return fail(error, "no root directory entry");
    return true;
}

int compound_file::find_root_stream(std::string_view name) const {
    // The root's children form a binary tree through the left and right links; walk all of it,
    // each entry once, whatever the links say.
    std::vector<bool> seen(entries_.size());
    std::vector<uint32_t> pending{entries_[0].child};
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        // Indexes out of range, the no-sibling marker among them, are skipped. Only the root's
        // child and the left and right links are followed, never an entry's child, so streams
        // inside storages are not found.
        if (index >= entries_.size() || seen[index]) continue;
        seen[index] = true;
        const entry& e = entries_[index];
        pending.push_back(e.left);
        pending.push_back(e.right);
        // Only stream entries match. The comparison pairs each byte of name with one UTF-16 unit,
        // folding A-Z on both sides.
        if (e.type != 2 || e.name.size() != name.size()) continue;
        if (std::equal(name.begin(), name.end(), e.name.begin(), [](char a, char16_t b) {
                return ascii_lower(static_cast<unsigned char>(a)) == ascii_lower(b);
            }))
            return static_cast<int>(index);
    }
    return -1;
}

bool compound_file::load_mini_stream(std::string& error) const {
    // Called only by read_stream for streams below the cutoff, so a file without such streams
    // never loads the mini FAT.
    if (mini_loaded_) return true;
    std::vector<uint32_t> chain;
    // The mini FAT's start comes from the header; as with the FAT, short sectors are padded with
    // free entries.
    if (!follow_chain(le32(file_.data() + 0x3C), fat_, sector_count_, unknown_length, chain, error))
        return false;
    const size_t per_sector = (size_t{1} << sector_shift_) / 4;
    mini_fat_.reserve(chain.size() * per_sector);
    for (const uint32_t id : chain) {
        const std::string_view bytes = sector(id);
        for (size_t j = 0; j < per_sector; ++j)
            mini_fat_.push_back(4 * j + 4 <= bytes.size() ? le32(bytes.data() + 4 * j)
                                                          : free_sector);
    }
    // The root entry's own stream, in regular sectors, holds the mini sectors.
    const entry& root = entries_[0];
    // Only the low 32 bits of the root's size are used, whatever the version.
    const uint64_t size = root.size & 0xFFFFFFFF;
    if (size > 0) {
        const uint64_t sector_size = uint64_t{1} << sector_shift_;
        // The sector count rounds up: a 1000-byte mini stream with 512-byte sectors takes 2
        // sectors, and the copy is then cut back to 1000 bytes.
        if (!follow_chain(root.start, fat_, sector_count_, (size + sector_size - 1) / sector_size,
                          chain, error))
            return false;
        mini_stream_storage_.reserve(chain.size() * sector_size);
        for (const uint32_t id : chain) mini_stream_storage_.append(sector(id));
        mini_stream_storage_.resize(std::min<uint64_t>(mini_stream_storage_.size(), size));
    }
    // When the root's size is 0, the view is empty, the mini-sector limit is 0, and every
    // mini-stream read fails.
    mini_stream_ = mini_stream_storage_;
    mini_loaded_ = true;
    return true;
}

bool compound_file::read_stream(int index, std::string& storage, std::string_view& contents,
                                std::string& error) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size() || entries_[index].type != 2)
        return fail(error, "no such stream");
    const entry& e = entries_[index];
    // No stream can be larger than the whole file; this check also keeps the size within size_t
    // before the conversion.
    if (e.size > file_.size()) return fail(error, "stream larger than the file (truncated?)");
    const size_t size = e.size;
    std::vector<uint32_t> chain;
    storage.clear();
    // contents is set only where the read succeeds, so it stays empty after a failure.
    contents = {};
    if (size == 0) return true;

    if (size < mini_cutoff_) {
        if (!load_mini_stream(error)) return false;
        const size_t mini_size = size_t{1} << mini_shift_;
        // The chain is limited to the mini sectors the loaded mini stream holds. With 64-byte mini
        // sectors, a 100-byte stream needs 2 of them, and the second gives 36 bytes.
        const uint64_t mini_count = (mini_stream_.size() + mini_size - 1) / mini_size;
        if (!follow_chain(
                e.start, mini_fat_,
                static_cast<uint32_t>(std::min<uint64_t>(mini_count, last_regular_sector)),
                (size + mini_size - 1) / mini_size, chain, error))
            return false;
        storage.reserve(size);
        for (const uint32_t id : chain) {
            const size_t bytes = std::min(mini_size, size - storage.size());
            // Mini sector id starts at id << mini_shift_ within the mini stream.
            const std::string_view part = mini_stream_.substr(size_t{id} << mini_shift_, bytes);
            if (part.size() < bytes) return fail(error, "mini stream truncated");
            storage.append(part);
        }
        contents = storage;
        return true;
    }

    const size_t sector_size = size_t{1} << sector_shift_;
    if (!follow_chain(e.start, fat_, sector_count_, (size + sector_size - 1) / sector_size, chain,
                      error))
        return false;
    // Sectors numbered one after another lie one after another in the file, so the stream can be
    // viewed in place without a copy: the chain 5, 6, 7 with 512-byte sectors starts at (5 + 1) <<
    // 9 = 3072.
    const bool contiguous =
        std::adjacent_find(chain.begin(), chain.end(),
                           [](uint32_t a, uint32_t b) { return b != a + 1; }) == chain.end();
    if (contiguous && !chain.empty()) {
        const uint64_t offset = (static_cast<uint64_t>(chain[0]) + 1) << sector_shift_;
        // The file's last sector may be short, so the end is checked against the file's size.
        if (offset + size > file_.size()) return fail(error, "stream truncated");
        contents = file_.substr(offset, size);
        return true;
    }
    storage.reserve(size);
    for (const uint32_t id : chain) {
        // Each piece is a whole sector except the last, which takes only the bytes still missing
        // from size.
        const size_t bytes = std::min(sector_size, size - storage.size());
        const std::string_view part = sector(id).substr(0, bytes);
        if (part.size() < bytes) return fail(error, "stream truncated");
        storage.append(part);
    }
    contents = storage;
    return true;
}

}  // namespace xls
