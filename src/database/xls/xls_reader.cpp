#include "database/xls/xls_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "database/byte_limit.h"
#include "database/xls/compound_file.h"
#include "database/xls/little_endian.h"
#include "database/xls/number_format.h"
#include "database/xls/xls_text.h"
#include "platform/regular_file.h"

namespace xls {

namespace {

enum record_type : uint16_t {
    formula_record = 0x0006,
    eof_record = 0x000A,
    datemode_record = 0x0022,
    filepass_record = 0x002F,
    continue_record = 0x003C,
    codepage_record = 0x0042,
    wsbool_record = 0x0081,
    boundsheet_record = 0x0085,
    mulrk_record = 0x00BD,
    mulblank_record = 0x00BE,
    rstring_record = 0x00D6,
    xf_record = 0x00E0,
    sst_record = 0x00FC,
    labelsst_record = 0x00FD,
    dimensions_record = 0x0200,
    formula_biff3_record = 0x0206,  // older writers keep these numbers in BIFF5/8 streams too
    formula_biff4_record = 0x0406,
    blank_record = 0x0201,
    number_record = 0x0203,
    label_record = 0x0204,
    boolerr_record = 0x0205,
    string_record = 0x0207,
    rk_record = 0x027E,
    format_record = 0x041E,
    bof_record = 0x0809,
};

constexpr uint16_t globals_substream = 0x0005;
constexpr uint16_t worksheet_substream = 0x0010;
constexpr uint32_t max_columns = 256;  // IV, the last column Excel 97-2003 has

struct record {
    uint16_t type = 0;
    std::string_view data;
};

class record_reader {
  public:
    record_reader(std::string_view stream, size_t position)
        : stream_(stream), position_(position) {}

    // False at the end of the stream, and also, with damaged() set, when a record runs past it.
    bool next(record& r) {
        if (position_ + 4 > stream_.size()) return false;
        const char* p = stream_.data() + position_;
        const size_t length = le16(p + 2);
        if (position_ + 4 + length > stream_.size()) {
            damaged_ = true;
            return false;
        }
        r.type = le16(p);
        r.data = stream_.substr(position_ + 4, length);
        position_ += 4 + length;
        return true;
    }
    bool next_is(uint16_t type) const {
        return position_ + 4 <= stream_.size() && le16(stream_.data() + position_) == type;
    }
    bool damaged() const { return damaged_; }
    size_t position() const { return position_; }

  private:
    std::string_view stream_;
    size_t position_;
    bool damaged_ = false;
};

// A record's data with the CONTINUE records that carry on from it. Strings may be split between
// them; where a split cuts through a string's characters, the next piece opens with a byte
// giving their width again.
class continued_data {
  public:
    void start(std::string_view first) {
        pieces_.clear();
        pieces_.push_back(first);
        piece_ = 0;
        position_ = 0;
    }
    void start(std::string_view first, record_reader& reader) {
        start(first);
        record r;
        while (reader.next_is(continue_record) && reader.next(r)) pieces_.push_back(r.data);
    }
    size_t size() const {
        size_t total = 0;
        for (const auto piece : pieces_) total += piece.size();
        return total;
    }

    bool u8(uint8_t& value) {
        while (position_ >= pieces_[piece_].size()) {
            if (piece_ + 1 >= pieces_.size()) return false;
            ++piece_;
            position_ = 0;
        }
        value = static_cast<uint8_t>(pieces_[piece_][position_++]);
        return true;
    }
    bool u16(uint16_t& value) {
        uint8_t low, high;
        if (!u8(low) || !u8(high)) return false;
        value = static_cast<uint16_t>(low | high << 8);
        return true;
    }
    bool u32(uint32_t& value) {
        uint16_t low, high;
        if (!u16(low) || !u16(high)) return false;
        value = low | static_cast<uint32_t>(high) << 16;
        return true;
    }
    bool skip(uint64_t count) {
        while (count > 0) {
            const size_t left = pieces_[piece_].size() - position_;
            if (left == 0) {
                if (piece_ + 1 >= pieces_.size()) return false;
                ++piece_;
                position_ = 0;
                continue;
            }
            const size_t step = static_cast<size_t>(std::min<uint64_t>(left, count));
            position_ += step;
            count -= step;
        }
        return true;
    }

    // count characters, one or two bytes each as wide says until a piece boundary says otherwise.
    bool characters(size_t count, bool wide, std::string& out) {
        char16_t pending = 0;
        while (count > 0) {
            const std::string_view piece = pieces_[piece_];
            if (position_ >= piece.size()) {
                if (piece_ + 1 >= pieces_.size()) break;
                ++piece_;
                position_ = 0;
                if (pieces_[piece_].empty()) continue;
                wide = pieces_[piece_][0] & 1;
                position_ = 1;
                continue;
            }
            const size_t available =
                wide ? (piece.size() - position_) / 2 : piece.size() - position_;
            if (available == 0) {  // half a character before the boundary: skip it
                position_ = piece.size();
                continue;
            }
            const size_t n = std::min(count, available);
            if (wide)
                append_utf16le(piece.substr(position_, 2 * n), out, pending);
            else
                append_compressed(piece.substr(position_, n), out);
            position_ += wide ? 2 * n : n;
            count -= n;
        }
        finish_utf16(out, pending);
        return count == 0;
    }

    // A BIFF8 string: its length (one or two bytes), option flags, then the characters; rich-text
    // runs and the Far-East phonetic block after them are skipped.
    bool unicode_string(bool short_length, std::string& out) {
        uint16_t length = 0;
        uint8_t flags = 0;
        if (short_length) {
            uint8_t byte;
            if (!u8(byte)) return false;
            length = byte;
        } else if (!u16(length)) {
            return false;
        }
        if (!u8(flags)) return false;
        uint16_t runs = 0;
        uint32_t phonetic_size = 0;
        if ((flags & 0x08) && !u16(runs)) return false;
        if ((flags & 0x04) && !u32(phonetic_size)) return false;
        if (!characters(length, flags & 0x01, out)) return false;
        return skip(uint64_t{runs} * 4) && skip(phonetic_size);
    }

  private:
    std::vector<std::string_view> pieces_;
    size_t piece_ = 0;
    size_t position_ = 0;
};

struct sheet_entry {
    uint32_t offset = 0;
    uint8_t kind = 0;  // 0 worksheet (or dialog), 1 macro sheet, 2 chart, 6 VB module
    std::string_view raw_name;
    std::string name;
};

// The values of one sheet's cells, row by row, as they come, within a budget of bytes. A row
// holds its cells up to its last one with a value; blank cells and empty rows only widen and
// lengthen the sheet, so a few cells far apart cost little more than their own rows.
class sheet_cells {
  public:
    explicit sheet_cells(uint64_t budget) : budget_(budget) {}

    // The used range the sheet claims. Where that many cells fit in the budget, each row gets
    // room for its width at once, as suits a sheet filled from its first column on.
    void reserve(uint32_t rows, uint32_t columns) {
        rows = std::min<uint32_t>(rows, 65536);
        columns = std::min(columns, max_columns);
        if (uint64_t{rows} * columns * sizeof(field_value) > budget_ - spent_) return;
        rows_.reserve(rows);
        row_width_ = columns;
    }
    // Makes a cell part of the sheet without holding a value; false for a column Excel cannot
    // have or when the sheet would not fit.
    bool include(uint32_t row, uint32_t column) {
        if (column >= max_columns) return false;
        if (row >= height_) {
            if (!spend((uint64_t{row} + 1 - height_) * sizeof(std::vector<field_value>)))
                return false;
            height_ = row + 1;
        }
        width_ = std::max(width_, column + 1);
        return true;
    }
    // The cell to fill, or null when include() refuses it.
    field_value* at(uint32_t row, uint32_t column) {
        if (!include(row, column)) return nullptr;
        if (rows_.size() <= row) rows_.resize(row + 1);
        std::vector<field_value>& cells = rows_[row];
        if (cells.size() <= column) {
            if (cells.capacity() <= column) {
                const size_t wanted = std::max<size_t>(
                    {column + 1, row_width_, std::min<size_t>(2 * cells.capacity(), max_columns)});
                if (!spend((wanted - cells.capacity()) * sizeof(field_value))) return nullptr;
                cells.reserve(wanted);
            }
            cells.resize(column + 1);
        }
        return &cells[column];
    }
    // Counts a text against the budget; false when it does not fit.
    bool spend_text(size_t bytes) { return spend(bytes); }
    bool too_large() const { return too_large_; }
    uint64_t spent() const { return spent_; }

    // Row 0 names the fields (a blank header cell gives an empty name); the rows below are the
    // records, none wider than the widest row.
    table_data take_table(std::string name) {
        table_data table;
        table.name = std::move(name);
        if (height_ == 0) return table;
        rows_.resize(height_);
        table.field_names.reserve(width_);
        const std::vector<field_value>& header = rows_[0];
        for (uint32_t column = 0; column < width_; ++column)
            table.field_names.push_back(column < header.size() ? field_value_text(header[column])
                                                               : std::string());
        // The rows stay where they are: only the header leaves the front.
        rows_.erase(rows_.begin());
        table.rows = std::move(rows_);
        return table;
    }

  private:
    std::vector<std::vector<field_value>> rows_;
    uint32_t height_ = 0, width_ = 0;
    uint32_t row_width_ = 0;
    uint64_t budget_;
    uint64_t spent_ = 0;
    bool too_large_ = false;

    bool spend(uint64_t bytes) {
        if (bytes <= budget_ - spent_) {
            spent_ += bytes;
            return true;
        }
        too_large_ = true;
        return false;
    }
};

double rk_number(uint32_t rk) {
    double value;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

class workbook_reader {
  public:
    workbook_reader(std::string_view stream, bool biff8) : stream_(stream), biff8_(biff8) {}

    std::optional<std::vector<table_data>> read(std::string& error) {
        if (!read_globals(error)) return std::nullopt;
        std::vector<table_data> tables;
        for (sheet_entry& sheet : sheets_) {
            if (sheet.kind != 0) continue;
            if (!read_sheet(sheet, tables, error)) return std::nullopt;
        }
        return tables;
    }

  private:
    bool damaged(std::string& error, const std::string& why) {
        error = "damaged workbook: " + why;
        return false;
    }

    bool read_globals(std::string& error) {
        record_reader reader(stream_, 0);
        record r;
        if (!reader.next(r) || r.type != bof_record || r.data.size() < 4 ||
            le16(r.data.data() + 2) != globals_substream)
            return damaged(error, "no workbook globals at the start of the stream");
        std::vector<uint16_t> xf_formats;
        std::vector<std::pair<uint16_t, std::string_view>> formats;
        bool ended = false;
        while (!ended && reader.next(r)) {
            const char* d = r.data.data();
            const size_t size = r.data.size();
            switch (r.type) {
                case filepass_record:
                    error = "the workbook is encrypted (password protected)";
                    return false;
                case codepage_record:
                    if (size >= 2) code_page_ = le16(d);
                    break;
                case datemode_record:
                    if (size >= 2) date1904_ = le16(d) == 1;
                    break;
                case xf_record:
                    if (size >= 4) xf_formats.push_back(le16(d + 2));
                    break;
                case format_record:
                    if (size >= 2) formats.emplace_back(le16(d), r.data.substr(2));
                    break;
                case boundsheet_record:
                    if (size >= 7) {
                        sheet_entry sheet;
                        sheet.offset = le32(d);
                        sheet.kind = static_cast<uint8_t>(d[5]);
                        sheet.raw_name = r.data.substr(6);
                        sheets_.push_back(sheet);
                    }
                    break;
                case sst_record:
                    if (biff8_) read_shared_strings(r.data, reader);
                    break;
                case eof_record:
                    ended = true;
                    break;
                default:
                    break;
            }
        }
        if (reader.damaged()) return damaged(error, "a record runs past the end of the stream");

        text_ = std::make_unique<code_page_text>(code_page_);
        continued_data data;
        for (sheet_entry& sheet : sheets_) {
            if (biff8_) {
                data.start(sheet.raw_name);
                data.unicode_string(true, sheet.name);
            } else {
                const size_t length = static_cast<uint8_t>(sheet.raw_name[0]);
                text_->append(sheet.raw_name.substr(1, length), sheet.name);
            }
        }
        // Whether each cell format shows a date, worked out once per format. A FORMAT record
        // may redefine a built-in number; its code then decides.
        std::unordered_map<uint16_t, bool> custom_dates;
        for (const auto& [id, raw] : formats) {
            std::string code;
            if (biff8_) {
                data.start(raw);
                data.unicode_string(false, code);
            } else if (!raw.empty()) {
                text_->append(raw.substr(1, static_cast<uint8_t>(raw[0])), code);
            }
            custom_dates[id] = is_date_format_code(code);
        }
        xf_is_date_.reserve(xf_formats.size());
        for (const uint16_t format : xf_formats) {
            const auto custom = custom_dates.find(format);
            xf_is_date_.push_back(custom != custom_dates.end() ? custom->second
                                                               : is_builtin_date_format(format));
        }
        return true;
    }

    void read_shared_strings(std::string_view first, record_reader& reader) {
        continued_data data;
        data.start(first, reader);
        uint32_t total, unique;
        if (!data.u32(total) || !data.u32(unique)) return;
        // Every string takes at least three bytes, whatever the count claims.
        strings_.reserve(std::min<size_t>(unique, data.size() / 3));
        for (uint32_t i = 0; i < unique; ++i) {
            std::string text;
            if (!data.unicode_string(false, text)) break;
            strings_.push_back(std::move(text));
        }
    }

    bool is_date(uint16_t xf) const { return xf < xf_is_date_.size() && xf_is_date_[xf]; }

    field_value number_value(uint16_t xf, double value) const {
        return is_date(xf) ? field_value::of_date_time(ole_date_from_serial(value, date1904_))
                           : field_value::of_number(value);
    }

    // A LABEL, RSTRING or STRING record's text, from the given offset of its data on.
    std::string cell_text(std::string_view data, record_reader& reader, size_t offset) {
        std::string text;
        if (data.size() < offset + 2) return text;
        if (biff8_) {
            continued_.start(data.substr(offset), reader);
            continued_.unicode_string(false, text);
        } else {
            const size_t length = le16(data.data() + offset);
            text_->append(data.substr(offset + 2, length), text);
        }
        return text;
    }

    bool read_sheet(const sheet_entry& sheet, std::vector<table_data>& tables, std::string& error) {
        if (sheet.offset >= stream_.size())
            return damaged(error, "sheet \"" + sheet.name + "\" lies outside the stream");
        record_reader reader(stream_, sheet.offset);
        record r;
        if (!reader.next(r) || r.type != bof_record || r.data.size() < 4)
            return damaged(error, "sheet \"" + sheet.name + "\" does not start where it should");
        if (le16(r.data.data() + 2) != worksheet_substream) return true;  // a chart or macro sheet

        sheet_cells cells(budget_);
        bool dialog = false;
        bool string_pending = false;  // a formula's text result comes in the next STRING record
        uint32_t pending_row = 0, pending_column = 0;
        int depth = 0;  // embedded charts nest their own BOF ... EOF inside the sheet
        while (!cells.too_large() && reader.next(r)) {
            if (r.type == bof_record) {
                ++depth;
                continue;
            }
            if (r.type == eof_record) {
                if (depth == 0) break;
                --depth;
                continue;
            }
            if (depth > 0) continue;
            const char* d = r.data.data();
            const size_t size = r.data.size();
            if (r.type == wsbool_record && size >= 1) dialog = (d[0] & 0x10) != 0;
            if (r.type == string_record) {
                if (string_pending)
                    if (field_value* cell = cells.at(pending_row, pending_column))
                        set_text(cells, *cell, cell_text(r.data, reader, 0));
                string_pending = false;
                continue;
            }
            if (size < 6) continue;  // every cell record starts with its row, column and format
            const uint32_t row = le16(d), column = le16(d + 2);
            const uint16_t xf = le16(d + 4);
            switch (r.type) {
                case dimensions_record:
                    if (biff8_ && size >= 12)
                        cells.reserve(le32(d + 4), le16(d + 10));
                    else if (!biff8_ && size >= 8)
                        cells.reserve(le16(d + 2), le16(d + 6));
                    break;
                case number_record:
                    if (size >= 14)
                        if (field_value* cell = cells.at(row, column))
                            *cell = number_value(xf, le_double(d + 6));
                    break;
                case rk_record:
                    if (size >= 10)
                        if (field_value* cell = cells.at(row, column))
                            *cell = number_value(xf, rk_number(le32(d + 6)));
                    break;
                case mulrk_record:
                    for (size_t i = 0; 6 * i + 12 <= size; ++i)
                        if (field_value* cell = cells.at(row, column + static_cast<uint32_t>(i)))
                            *cell =
                                number_value(le16(d + 4 + 6 * i), rk_number(le32(d + 6 + 6 * i)));
                    break;
                case labelsst_record:
                    if (size >= 10) {
                        const uint32_t index = le32(d + 6);
                        if (index >= strings_.size())
                            return damaged(error, "a cell refers to a missing shared string");
                        if (field_value* cell = cells.at(row, column))
                            set_text(cells, *cell, strings_[index]);
                    }
                    break;
                case label_record:
                case rstring_record:
                    if (field_value* cell = cells.at(row, column))
                        set_text(cells, *cell, cell_text(r.data, reader, 6));
                    break;
                case boolerr_record:
                    if (size >= 8)
                        if (field_value* cell = cells.at(row, column))
                            *cell = d[7] ? field_value{} : field_value::of_boolean(d[6] != 0);
                    break;
                case blank_record:
                    cells.include(row, column);
                    break;
                case mulblank_record:
                    for (size_t i = 0; 2 * i + 8 <= size; ++i)
                        cells.include(row, column + static_cast<uint32_t>(i));
                    break;
                case formula_record:
                case formula_biff3_record:
                case formula_biff4_record:
                    if (size >= 14)
                        if (field_value* cell = cells.at(row, column)) {
                            string_pending = false;
                            if (le16(d + 12) != 0xFFFF) {
                                *cell = number_value(xf, le_double(d + 6));
                            } else if (d[6] == 0) {
                                *cell = field_value{};
                                string_pending = true;
                                pending_row = row;
                                pending_column = column;
                            } else if (d[6] == 1) {
                                *cell = field_value::of_boolean(d[8] != 0);
                            } else if (d[6] == 3) {
                                *cell = field_value::of_text({});
                            } else {
                                *cell = field_value{};  // an error value
                            }
                        }
                    break;
                default:
                    break;
            }
        }
        if (reader.damaged())
            return damaged(error, "sheet \"" + sheet.name + "\" runs past the end of the stream");
        if (cells.too_large())
            return damaged(error, "sheet \"" + sheet.name + "\" is too large to read");
        // Sheets are separate stretches of the stream; sheets that overlap would let a small
        // file make us read the same records over and over.
        parsed_ += reader.position() - sheet.offset;
        if (parsed_ > stream_.size()) return damaged(error, "sheets overlap");
        budget_ -= cells.spent();
        if (!dialog) tables.push_back(cells.take_table(sheet.name));
        return true;
    }

    static void set_text(sheet_cells& cells, field_value& cell, std::string&& text) {
        if (cells.spend_text(text.size())) cell = field_value::of_text(std::move(text));
    }
    static void set_text(sheet_cells& cells, field_value& cell, const std::string& text) {
        if (cells.spend_text(text.size())) cell = field_value::of_text(text);
    }

    std::string_view stream_;
    bool biff8_;
    unsigned code_page_ = 1252;
    bool date1904_ = false;
    std::vector<sheet_entry> sheets_;
    std::vector<std::string> strings_;
    std::vector<bool> xf_is_date_;
    continued_data continued_;
    std::unique_ptr<code_page_text> text_;  // BIFF5 text, in the workbook's code page
    uint64_t budget_ = database_byte_limit;
    size_t parsed_ = 0;  // bytes of the stream read as sheets so far
};

std::optional<std::vector<table_data>> read_workbook(std::string_view bytes, std::string& error) {
    std::string storage;
    std::string_view stream;
    bool biff8 = true;
    if (bytes.substr(0, 8) == compound_file_signature) {
        compound_file file;
        if (!file.open(bytes, error)) return std::nullopt;
        int entry = file.find_root_stream("Workbook");
        if (entry < 0) {
            entry = file.find_root_stream("Book");
            biff8 = false;
        }
        if (entry < 0) {
            if (file.find_root_stream("EncryptedPackage") >= 0)
                error = "the workbook is encrypted (password protected)";
            else
                error = "not an Excel 97-2003 workbook (no Workbook stream)";
            return std::nullopt;
        }
        if (!file.read_stream(entry, storage, stream, error)) return std::nullopt;
    } else if (bytes.size() >= 4 && le16(bytes.data()) == bof_record) {
        stream = bytes;  // a bare BIFF stream, as a few old programs write
    } else if (bytes.size() >= 4 && (le16(bytes.data()) & 0xF0FF) == 0x0009) {
        error = "an Excel 2.x-4.x file, older than the Excel 97-2003 format";
        return std::nullopt;
    } else if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
        error = "an Excel 2007 or later (.xlsx) workbook, not Excel 97-2003";
        return std::nullopt;
    } else {
        error = "not an Excel 97-2003 workbook";
        return std::nullopt;
    }

    // BIFF8 says so in its BOF; older BOFs are BIFF5 (Excel 5 and 95).
    record_reader reader(stream, 0);
    record first;
    if (!reader.next(first) || first.type != bof_record || first.data.size() < 2) {
        error = "damaged workbook: the stream does not start with a BOF record";
        return std::nullopt;
    }
    const uint16_t version = le16(first.data.data());
    if (version == 0x0600)
        biff8 = true;
    else if (version == 0x0500)
        biff8 = false;
    return workbook_reader(stream, biff8).read(error);
}

}  // namespace

}  // namespace xls

std::optional<std::vector<table_data>> read_xls_workbook_bytes(std::string_view bytes,
                                                               std::string* error) {
    std::string reason;
    std::optional<std::vector<table_data>> tables;
    try {
        tables = xls::read_workbook(bytes, reason);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read the workbook";
        tables.reset();
    }
    if (!tables && error) *error = reason;
    return tables;
}

namespace {
// The reader holds the whole file in memory: a larger one is refused, not read.
constexpr std::uint64_t max_workbook_file_size = std::uint64_t{256} << 20;
}  // namespace

std::optional<std::vector<table_data>> read_xls_workbook(const std::filesystem::path& path,
                                                         std::string* error) {
    std::string reason;
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return std::nullopt;
    };
    const auto file = regular_file::open(path, max_workbook_file_size, &reason);
    if (!file) return fail(reason);
    const auto size = static_cast<size_t>(file->size());

    // A look at the first bytes settles most files that are no workbook without reading them.
    std::string bytes;
    if (!file->read_at(0, std::min<size_t>(size, xls::compound_file_signature.size()), bytes,
                       &reason))
        return fail(reason);
    const bool compound = bytes == xls::compound_file_signature;
    const bool bare_biff = bytes.size() >= 2 && xls::le16(bytes.data()) == xls::bof_record;
    if ((compound || bare_biff) && !file->read_at(0, size, bytes, &reason)) return fail(reason);
    auto tables = read_xls_workbook_bytes(bytes, &reason);
    if (!tables) return fail(reason);
    return tables;
}
