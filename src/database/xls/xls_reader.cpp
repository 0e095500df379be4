#include "database/xls/xls_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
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

// Where a text lies in a buffer: its offset << 32 | its length. A workbook's texts stay far below
// 4 GiB: the file is at most 256 MB, a sheet's texts are within the byte limit.
uint64_t span_of(size_t offset, size_t length) { return uint64_t{offset} << 32 | length; }
std::string_view text_at(std::string_view buffer, uint64_t span) {
    return buffer.substr(span >> 32, span & 0xFFFFFFFF);
}

// The shared string table: every string in one buffer.
struct shared_strings {
    std::string text;
    std::vector<uint64_t> spans;
};

// The records of one sheet after its BOF, up to its EOF; embedded charts, each within its own
// BOF and EOF, are passed over.
class sheet_records {
  public:
    sheet_records(std::string_view stream, size_t start) : reader_(stream, start) {}
    bool next(record& r) {
        while (reader_.next(r)) {
            if (r.type == bof_record) {
                ++depth_;
            } else if (r.type == eof_record) {
                if (depth_ == 0) return false;
                --depth_;
            } else if (depth_ == 0) {
                return true;
            }
        }
        return false;
    }
    record_reader& reader() { return reader_; }

  private:
    record_reader reader_;
    int depth_ = 0;
};

// The cells a record covers: count cells in one row from its column on, none for a record that
// is no cell or too short. Excel 97-2003 has 256 columns: a cell beyond them is no part of the
// sheet.
struct cell_run {
    uint32_t row = 0, column = 0, count = 0;
    bool values = false;  // blank cells only widen and lengthen the sheet
};

cell_run cells_in(const record& r) {
    const size_t size = r.data.size();
    if (size < 6) return {};  // every cell record starts with its row, column and format
    cell_run run{le16(r.data.data()), le16(r.data.data() + 2), 0, true};
    switch (r.type) {
        case number_record:
        case formula_record:
        case formula_biff3_record:
        case formula_biff4_record:
            run.count = size >= 14;
            break;
        case rk_record:
        case labelsst_record:
            run.count = size >= 10;
            break;
        case boolerr_record:
            run.count = size >= 8;
            break;
        case label_record:
        case rstring_record:
            run.count = 1;
            break;
        case mulrk_record:
            run.count = static_cast<uint32_t>((size - 6) / 6);
            break;
        case blank_record:
            run.count = 1;
            run.values = false;
            break;
        case mulblank_record:
            run.count = static_cast<uint32_t>((size - 6) / 2);
            run.values = false;
            break;
        default:
            break;
    }
    run.count = run.column < max_columns ? std::min(run.count, max_columns - run.column) : 0;
    return run;
}

// What a first pass over a sheet's records finds.
struct sheet_extent {
    uint32_t height = 0, width = 0;  // every cell counts, blank ones too
    uint64_t values = 0;             // cells given a value
    uint64_t held_cells = 0;  // records' cells up to each row's last value, where rows are in order
    uint64_t text = 0;        // bytes of the texts the records below row 0 give
    bool dialog = false;
};

// A sheet's table, built as its values come, row by row: row 0 names the fields (a blank header
// cell gives an empty name), the rows below are the records, each holding its cells up to its last
// value. A later value for a cell wins. It is charged, within a budget of bytes, what the rows
// would take as table_data: a row up to the sheet's height, a field_value per cell a row holds,
// and the texts.
class table_writer {
  public:
    table_writer(std::string name, const sheet_extent& extent, byte_budget budget)
        : height_(extent.height), budget_(budget) {
        table_.name = std::move(name);
        table_.field_names.resize(extent.width);
        table_.cells = table_cells(extent.width);
        if (!budget_.spend(uint64_t{height_} * row_charge)) return;
        // Rows mostly full get their whole width at once; a sparse sheet's cells come as they are
        // set. Where the sheet would not fit, nothing is reserved for it.
        const uint32_t records = height_ > 0 ? height_ - 1 : 0;
        const uint64_t full = uint64_t{records} * extent.width;
        if (2 * extent.held_cells >= full && full * sizeof(field_value) <= budget_.left())
            table_.cells.reserve_rows(records);
        if (extent.text <= budget_.left()) table_.cells.reserve_text(extent.text);
    }

    // False when the table would not fit, or when the cell's row comes before the last one set.
    bool set(uint32_t row, uint32_t column, const cell_view& value) {
        if (row < row_) {
            out_of_order_ = true;
            return false;
        }
        for (; row_ < row; ++row_) table_.cells.add_row(0);
        const size_t length = row == 0 ? header_length_ : table_.cells.row_length(row - 1);
        const size_t held =
            value.kind == field_value::type::null ? length : std::max<size_t>(length, column + 1);
        if (!budget_.spend((held - length) * sizeof(field_value) + value.text.size())) return false;
        if (row > 0) {
            table_.cells.set(column, value);  // the budget keeps its texts far below 4 GiB
        } else {
            header_length_ = held;
            table_.field_names[column] = field_value_text(value_of(value));
        }
        return true;
    }
    bool stopped() const { return budget_.exceeded() || out_of_order_; }
    bool too_large() const { return budget_.exceeded(); }
    bool out_of_order() const { return out_of_order_; }
    const byte_budget& budget() const { return budget_; }

    // The table with its empty rows up to the sheet's height.
    cell_table finish() {
        for (; row_ + 1 < height_; ++row_) table_.cells.add_row(0);
        table_.cells.shrink_to_fit();
        return std::move(table_);
    }

  private:
    // A row as table_data holds it.
    static constexpr uint64_t row_charge = sizeof(std::vector<field_value>);

    cell_table table_;
    uint32_t height_;
    uint32_t row_ = 0;  // the sheet's row that the table's last row is; 0 before any
    size_t header_length_ = 0;
    byte_budget budget_;
    bool out_of_order_ = false;
};

// The values of a sheet whose rows come out of order, kept as they come within a budget of bytes,
// then given to a table in row and column order; of two for one cell, the later comes last.
class cell_log {
  public:
    cell_log(uint64_t values, byte_budget budget) : budget_(budget) {
        if (values <= budget_.left() / sizeof(logged_cell)) cells_.reserve(values);
    }

    bool set(uint32_t row, uint32_t column, const cell_view& value) {
        if (!budget_.spend(sizeof(logged_cell) + value.text.size())) return false;
        uint64_t payload = std::bit_cast<uint64_t>(value.number);
        if (value.kind == field_value::type::text) {
            payload = span_of(text_.size(), value.text.size());
            text_.append(value.text);
        }
        cells_.push_back({row << 8 | column, value.kind, payload});
        return true;
    }
    bool stopped() const { return budget_.exceeded(); }
    bool too_large() const { return budget_.exceeded(); }

    void replay(table_writer& table) {
        std::stable_sort(
            cells_.begin(), cells_.end(),
            [](const logged_cell& a, const logged_cell& b) { return a.place < b.place; });
        for (const logged_cell& cell : cells_) {
            const cell_view value =
                cell.kind == field_value::type::text
                    ? cell_view{cell.kind, 0, text_at(text_, cell.payload)}
                    : cell_view{cell.kind, std::bit_cast<double>(cell.payload), {}};
            if (!table.set(cell.place >> 8, cell.place & 0xFF, value)) return;
        }
    }

  private:
    struct logged_cell {
        uint32_t place;  // row << 8 | column
        field_value::type kind;
        uint64_t payload;  // the number's bits, or the text's span
    };

    std::vector<logged_cell> cells_;
    std::string text_;
    byte_budget budget_;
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

    std::optional<std::vector<cell_table>> read(std::string& error) {
        if (!read_globals(error)) return std::nullopt;
        std::vector<cell_table> tables;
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
        strings_.spans.reserve(std::min<size_t>(unique, data.size() / 3));
        strings_.text.reserve(data.size());
        for (uint32_t i = 0; i < unique; ++i) {
            const size_t start = strings_.text.size();
            if (!data.unicode_string(false, strings_.text) ||
                strings_.text.size() > std::numeric_limits<uint32_t>::max()) {
                strings_.text.resize(start);
                break;
            }
            strings_.spans.push_back(span_of(start, strings_.text.size() - start));
        }
    }

    bool is_date(uint16_t xf) const { return xf < xf_is_date_.size() && xf_is_date_[xf]; }

    cell_view number(uint16_t xf, double value) const {
        if (is_date(xf))
            return {field_value::type::date_time, ole_date_from_serial(value, date1904_), {}};
        return {field_value::type::number, value, {}};
    }

    // A LABEL, RSTRING or STRING record's text, from the given offset of its data on; it lasts
    // until the next.
    cell_view text(std::string_view data, record_reader& reader, size_t offset) {
        cell_text_.clear();
        if (data.size() >= offset + 2) {
            if (biff8_) {
                continued_.start(data.substr(offset), reader);
                continued_.unicode_string(false, cell_text_);
            } else {
                const size_t length = le16(data.data() + offset);
                text_->append(data.substr(offset + 2, length), cell_text_);
            }
        }
        return {field_value::type::text, 0, cell_text_};
    }

    bool read_sheet(const sheet_entry& sheet, std::vector<cell_table>& tables, std::string& error) {
        if (sheet.offset >= stream_.size())
            return damaged(error, "sheet \"" + sheet.name + "\" lies outside the stream");
        record_reader reader(stream_, sheet.offset);
        record r;
        if (!reader.next(r) || r.type != bof_record || r.data.size() < 4)
            return damaged(error, "sheet \"" + sheet.name + "\" does not start where it should");
        if (le16(r.data.data() + 2) != worksheet_substream) return true;  // a chart or macro sheet

        sheet_extent extent;
        if (!measure_sheet(sheet, reader.position(), extent, error)) return false;
        if (extent.dialog) return true;  // nothing of it is kept
        const auto too_large = [&] {
            return damaged(error, "sheet \"" + sheet.name + "\" is too large to read");
        };
        table_writer table(sheet.name, extent, budget_);
        read_values(reader.position(), table);
        if (table.out_of_order()) {
            // BIFF writes rows in order; a sheet that does not is read once more, into a log.
            cell_log log(extent.values, budget_);
            read_values(reader.position(), log);
            if (log.too_large()) return too_large();
            table = table_writer(sheet.name, extent, budget_);
            log.replay(table);
        }
        if (table.too_large()) return too_large();
        budget_ = table.budget();
        tables.push_back(table.finish());
        return true;
    }

    // The first pass over a sheet: its extent, and whether it is whole.
    bool measure_sheet(const sheet_entry& sheet, size_t start, sheet_extent& extent,
                       std::string& error) {
        sheet_records records(stream_, start);
        record r;
        uint32_t row = 0, length = 0;  // the last row given values, and its length so far
        while (records.next(r)) {
            if (r.type == wsbool_record && r.data.size() >= 1) extent.dialog = (r.data[0] & 0x10);
            uint64_t shared_text = 0;
            if (r.type == labelsst_record && r.data.size() >= 10) {
                const uint32_t index = le32(r.data.data() + 6);
                if (index >= strings_.spans.size())
                    return damaged(error, "a cell refers to a missing shared string");
                shared_text = strings_.spans[index] & 0xFFFFFFFF;
            }
            const cell_run run = cells_in(r);
            if (run.count == 0) continue;
            extent.height = std::max(extent.height, run.row + 1);
            extent.width = std::max(extent.width, run.column + run.count);
            if (!run.values) continue;
            extent.values += run.count;
            if (run.row == 0) continue;
            extent.text += shared_text;
            // Their own texts are decoded once more: where the texts take the most, their exact
            // size leaves no room unused.
            if (r.type == label_record || r.type == rstring_record)
                extent.text += text(r.data, records.reader(), 6).text.size();
            if (run.row != row) {
                extent.held_cells += length;
                row = run.row;
                length = 0;
            }
            length = std::max(length, run.column + run.count);
        }
        extent.held_cells += length;
        if (records.reader().damaged())
            return damaged(error, "sheet \"" + sheet.name + "\" runs past the end of the stream");
        // Sheets are separate stretches of the stream; sheets that overlap would let a small
        // file make us read the same records over and over.
        parsed_ += records.reader().position() - sheet.offset;
        if (parsed_ > stream_.size()) return damaged(error, "sheets overlap");
        return true;
    }

    // The second pass: every cell's value, as the records give them, to a table_writer or a
    // cell_log. A STRING record holds the text of the formula just before it.
    template <typename cell_sink>
    void read_values(size_t start, cell_sink& cells) {
        sheet_records records(stream_, start);
        record r;
        bool string_pending = false;
        uint32_t pending_row = 0, pending_column = 0;
        while (!cells.stopped() && records.next(r)) {
            if (r.type == string_record) {
                if (string_pending)
                    cells.set(pending_row, pending_column, text(r.data, records.reader(), 0));
                string_pending = false;
                continue;
            }
            const cell_run run = cells_in(r);
            if (run.count == 0 || !run.values) continue;
            const char* d = r.data.data();
            const uint16_t xf = le16(d + 4);
            const uint32_t row = run.row, column = run.column;
            switch (r.type) {
                case number_record:
                    cells.set(row, column, number(xf, le_double(d + 6)));
                    break;
                case rk_record:
                    cells.set(row, column, number(xf, rk_number(le32(d + 6))));
                    break;
                case mulrk_record:
                    for (uint32_t i = 0; i < run.count; ++i)
                        cells.set(row, column + i,
                                  number(le16(d + 4 + 6 * i), rk_number(le32(d + 6 + 6 * i))));
                    break;
                case labelsst_record:
                    cells.set(row, column,
                              {field_value::type::text, 0,
                               text_at(strings_.text, strings_.spans[le32(d + 6)])});
                    break;
                case label_record:
                case rstring_record:
                    cells.set(row, column, text(r.data, records.reader(), 6));
                    break;
                case boolerr_record:
                    cells.set(
                        row, column,
                        d[7] ? cell_view{}
                             : cell_view{field_value::type::boolean, d[6] != 0 ? 1.0 : 0.0, {}});
                    break;
                default:  // a formula
                    string_pending = false;
                    if (le16(d + 12) != 0xFFFF) {
                        cells.set(row, column, number(xf, le_double(d + 6)));
                    } else if (d[6] == 0) {
                        cells.set(row, column, {});
                        string_pending = true;
                        pending_row = row;
                        pending_column = column;
                    } else if (d[6] == 1) {
                        cells.set(row, column,
                                  {field_value::type::boolean, d[8] != 0 ? 1.0 : 0.0, {}});
                    } else if (d[6] == 3) {
                        cells.set(row, column, {field_value::type::text, 0, {}});
                    } else {
                        cells.set(row, column, {});  // an error value
                    }
                    break;
            }
        }
    }

    std::string_view stream_;
    bool biff8_;
    unsigned code_page_ = 1252;
    bool date1904_ = false;
    std::vector<sheet_entry> sheets_;
    shared_strings strings_;
    std::vector<bool> xf_is_date_;
    continued_data continued_;
    std::string cell_text_;
    std::unique_ptr<code_page_text> text_;  // BIFF5 text, in the workbook's code page
    byte_budget budget_{database_byte_limit};
    size_t parsed_ = 0;  // bytes of the stream read as sheets so far
};

std::optional<std::vector<cell_table>> read_workbook(std::string_view bytes, std::string& error) {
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

namespace {

std::optional<std::vector<cell_table>> read_workbook_bytes(std::string_view bytes,
                                                           std::string& reason) {
    try {
        return xls::read_workbook(bytes, reason);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read the workbook";
        return std::nullopt;
    }
}

std::optional<std::vector<table_data>> as_rows(std::optional<std::vector<cell_table>> sheets) {
    if (!sheets) return std::nullopt;
    std::vector<table_data> tables;
    tables.reserve(sheets->size());
    for (cell_table& sheet : *sheets)
        tables.push_back(
            {std::move(sheet.name), std::move(sheet.field_names), rows_of(sheet.cells)});
    return tables;
}

// The reader holds the whole file in memory: a larger one is refused, not read.
constexpr std::uint64_t max_workbook_file_size = std::uint64_t{256} << 20;

}  // namespace

std::optional<std::vector<cell_table>> read_xls_workbook_cells(const std::filesystem::path& path,
                                                               std::string* error) {
    std::string reason;
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return std::nullopt;
    };
    file_failure failure;
    const auto file = regular_file::open(path, max_workbook_file_size, &failure);
    if (!file) return fail(failure.detail);
    const auto size = static_cast<size_t>(file->size());

    // A look at the first bytes settles most files that are no workbook without reading them.
    std::string bytes;
    if (!file->read_at(0, std::min<size_t>(size, xls::compound_file_signature.size()), bytes,
                       &failure))
        return fail(failure.detail);
    const bool compound = bytes == xls::compound_file_signature;
    const bool bare_biff = bytes.size() >= 2 && xls::le16(bytes.data()) == xls::bof_record;
    if ((compound || bare_biff) && !file->read_at(0, size, bytes, &failure))
        return fail(failure.detail);
    auto tables = read_workbook_bytes(bytes, reason);
    if (!tables) return fail(reason);
    return tables;
}

std::optional<std::vector<table_data>> read_xls_workbook(const std::filesystem::path& path,
                                                         std::string* error) {
    return as_rows(read_xls_workbook_cells(path, error));
}

std::optional<std::vector<table_data>> read_xls_workbook_bytes(std::string_view bytes,
                                                               std::string* error) {
    std::string reason;
    auto tables = as_rows(read_workbook_bytes(bytes, reason));
    if (!tables && error) *error = reason;
    return tables;
}
