#include "database/mdb/mdb_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/byte_limit.h"
#include "database/mdb/jet4_text.h"
#include "database/mdb/libmdb.h"
#include "database/mdb/mdb_header.h"
#include "database/mdb/read_ahead_stream.h"
#include "platform/regular_file.h"

namespace {

constexpr unsigned system_object_flags = 0x80000002;
constexpr int deleted_row_flag = 0x8000;
constexpr int overflow_row_flag = 0x4000;
constexpr int row_offset_mask = 0x1fff;
constexpr std::uint32_t memo_inline = 0x80000000;
constexpr std::uint32_t memo_one_page = 0x40000000;
constexpr std::uint32_t memo_length_mask = 0x3fffffff;
constexpr int memo_head_bytes = 12;
constexpr int numeric_bytes = 17;
constexpr int max_numeric_digits = 28;
// Access's own limit: a larger file is no Access database.
constexpr std::uint64_t max_mdb_file_size = std::uint64_t{2} << 30;

struct handle_closer {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct table_freer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

struct database {
    std::unique_ptr<MdbHandle, handle_closer> mdb;
    mdb_header_info header;
    std::uint64_t page_count = 0;  // whole pages in the file
    bool jet4_to_utf8 = false;     // its texts are UCS-2, and UTF-8 is asked of libmdb
};

std::uint16_t little_endian_16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}
std::uint32_t little_endian_32(const unsigned char* bytes) {
    return little_endian_16(bytes) | static_cast<std::uint32_t>(little_endian_16(bytes + 2)) << 16;
}
std::uint64_t little_endian_64(const unsigned char* bytes) {
    return little_endian_32(bytes) | static_cast<std::uint64_t>(little_endian_32(bytes + 4)) << 32;
}

// libmdb converts texts to the charset named by MDBICONV; ours are always UTF-8. Jet3 texts are
// in the header's code page unless MDB_JET3_CHARSET names another (for files whose header lies).
// True when the texts are Jet4's, made UTF-8 by our own conversion.
bool convert_texts_to_utf8(MdbHandle& mdb, const mdb_header_info& header) {
    std::string source = "UCS-2LE";
    if (header.jet_version == 0) {
        const char* chosen = std::getenv("MDB_JET3_CHARSET");
        source = chosen && *chosen ? chosen : "CP" + std::to_string(header.code_page);
    }
    const auto failed = reinterpret_cast<iconv_t>(-1);
    iconv_t in = iconv_open("UTF-8", source.c_str());
    if (in == failed && header.jet_version == 0) {
        source = "CP1252";
        in = iconv_open("UTF-8", source.c_str());
    }
    iconv_t out = in == failed ? failed : iconv_open(source.c_str(), "UTF-8");
    if (in == failed || out == failed) {  // keep libmdb's own
        if (in != failed) iconv_close(in);
        return false;
    }
    mdb_iconv_close(&mdb);
    mdb.iconv_in = in;
    mdb.iconv_out = out;
    return header.jet_version != 0;
}

// Checks what libmdb trusts blindly (page 0 and the file's length) and the password, then lets
// libmdb open the very file that was checked: it opens by name, and waits on a FIFO.
mdb_status open_database(const std::filesystem::path& path, const std::string& password,
                         database& db, std::string& first_page) {
    const auto file = regular_file::open(path, max_mdb_file_size);
    if (!file || !file->read_at(0, std::min<std::uint64_t>(file->size(), 4096), first_page))
        return mdb_status::cannot_open;
    const auto header = check_mdb_header(first_page, file->size());
    if (!header) return mdb_status::cannot_open;
    if (!mdb_password_matches(first_page, password)) return mdb_status::wrong_password;

    db.header = *header;
    db.page_count = file->size() / header->page_size;
    db.mdb.reset(mdb_open(file->name_of_open_file().c_str(), MDB_NOFLAGS));
    struct stat opened;
    if (!db.mdb || !db.mdb->f->stream || ::fstat(fileno(db.mdb->f->stream), &opened) != 0 ||
        opened.st_dev != file->device() || opened.st_ino != file->inode() ||
        db.mdb->f->jet_version != header->jet_version ||
        static_cast<std::size_t>(db.mdb->fmt->pg_size) != header->page_size)
        return mdb_status::cannot_open;
    // libmdb reads on through a read-ahead stream; where none can be made, through its own.
    const int descriptor = ::fcntl(fileno(db.mdb->f->stream), F_DUPFD_CLOEXEC, 0);
    if (FILE* read_ahead =
            descriptor < 0 ? nullptr : open_read_ahead_stream(descriptor, file->size())) {
        std::fclose(db.mdb->f->stream);
        db.mdb->f->stream = read_ahead;
    }
    db.jet4_to_utf8 = convert_texts_to_utf8(*db.mdb, *header);
    return mdb_status::ok;
}

// A Single shown as Access shows it: 0.1f becomes the double 0.1, not 0.100000001490116.
double single_to_double(float value) {
    if (!std::isfinite(value)) return value;
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double result = value;
    std::from_chars(digits, written.ptr, result);
    return result;
}

std::string_view guid_text(const unsigned char* bytes, char (&text)[40]) {
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(little_endian_32(bytes)), little_endian_16(bytes + 4),
                  little_endian_16(bytes + 6), bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
                  bytes[13], bytes[14], bytes[15]);
    return text;
}

cell_view number_cell(double value) { return {field_value::type::number, value, {}}; }
cell_view text_cell(std::string_view text) { return {field_value::type::text, 0, text}; }

// Turns the fields of one cracked row into values; the field bytes live in mdb->pg_buf. A text
// lies in the converter until the next conversion.
class row_converter {
  public:
    row_converter(const database& db, byte_budget& budget)
        : mdb_(*db.mdb),
          page_size_(static_cast<std::size_t>(mdb_.fmt->pg_size)),
          page_count_(db.page_count),
          jet4_to_utf8_(db.jet4_to_utf8),
          budget_(budget) {}

    cell_view convert(const MdbColumn& column, const MdbField& field) {
        if (column.col_type == MDB_BOOL)  // kept in the null mask
            return {field_value::type::boolean, field.is_null ? 0.0 : 1.0, {}};
        if (field.is_null) return {};
        if (field.start < 0 || field.siz < 0 ||
            static_cast<std::size_t>(field.start) + static_cast<std::size_t>(field.siz) >
                page_size_)
            return {};
        const unsigned char* data = mdb_.pg_buf + field.start;
        const int size = field.siz;
        switch (column.col_type) {
            case MDB_BYTE:
                if (size < 1) return {};
                return number_cell(data[0]);
            case MDB_INT:
                if (size < 2) return {};
                return number_cell(static_cast<std::int16_t>(little_endian_16(data)));
            case MDB_LONGINT:
                if (size < 4) return {};
                return number_cell(static_cast<std::int32_t>(little_endian_32(data)));
            case MDB_MONEY:
                // Ten-thousandths in 64 bits; one division gives the double nearest the exact
                // amount for every amount below 2^53 ten-thousandths.
                if (size < 8) return {};
                return number_cell(
                    static_cast<double>(static_cast<std::int64_t>(little_endian_64(data))) /
                    10000.0);
            case MDB_FLOAT:
                if (size < 4) return {};
                return number_cell(single_to_double(std::bit_cast<float>(little_endian_32(data))));
            case MDB_DOUBLE:
                if (size < 8) return {};
                return number_cell(std::bit_cast<double>(little_endian_64(data)));
            case MDB_DATETIME:
                if (size < 8) return {};
                return cell_view{field_value::type::date_time,
                                 std::bit_cast<double>(little_endian_64(data)),
                                 {}};
            case MDB_TEXT:
                return text_cell(text(data, static_cast<std::size_t>(size)));
            case MDB_MEMO:
                return memo(data, size);
            case MDB_NUMERIC:
                return numeric(column, field.start, size);
            case MDB_REPID:
                if (size < 16) return {};
                return text_cell(guid_text(data, guid_));
            default:  // binary, OLE objects, attachments
                return text_cell({});
        }
    }

  private:
    std::string_view text(const unsigned char* data, std::size_t size) {
        if (size == 0) return {};
        // Compressed UCS-2 and code page bytes take at most 3 UTF-8 bytes per byte.
        const std::size_t needed = size * 3 + 16;
        if (buffer_.size() < needed) buffer_.resize(needed);
        if (jet4_to_utf8_)
            if (const auto length = jet4_text_to_utf8(data, size, buffer_.data()))
                return {buffer_.data(), *length};
        const int length = mdb_unicode2ascii(&mdb_, reinterpret_cast<const char*>(data), size,
                                             buffer_.data(), buffer_.size());
        if (length <= 0) return {};
        return {buffer_.data(), std::min(static_cast<std::size_t>(length), buffer_.size())};
    }

    // The 12-byte memo head: the length with its storage flags, then where the rest lives (page
    // number << 8 | row). We walk the pages ourselves so a damaged chain cannot loop or make
    // libmdb allocate the 1 GB a damaged length may claim; we gather no more than the budget
    // has left.
    cell_view memo(const unsigned char* data, int size) {
        if (size < memo_head_bytes) return {};
        const std::uint32_t head = little_endian_32(data);
        std::size_t length = head & memo_length_mask;
        if (head & memo_inline) {
            length = std::min(length, static_cast<std::size_t>(size - memo_head_bytes));
            return text_cell(text(data + memo_head_bytes, length));
        }
        std::uint32_t location = little_endian_32(data + 4);
        if (head & memo_one_page) {
            const auto row = lval_row(location);
            if (!row) return text_cell({});
            return text_cell(text(reinterpret_cast<const unsigned char*>(row->data()),
                                  std::min(length, row->size())));
        }
        length = static_cast<std::size_t>(std::min<std::uint64_t>(length, budget_.left() + 1));
        std::string bytes;
        std::unordered_set<std::uint32_t> visited;
        while (location != 0 && bytes.size() < length && visited.insert(location).second) {
            const auto row = lval_row(location);
            if (!row || row->size() <= 4) break;
            location = little_endian_32(reinterpret_cast<const unsigned char*>(row->data()));
            bytes.append(*row, 4, std::min(row->size() - 4, length - bytes.size()));
        }
        if (bytes.size() > budget_.left()) {
            budget_.spend(bytes.size());  // fails: the table is too large
            return {};
        }
        return text_cell(text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    }

    // The bytes of one long-value row, copied: they sit in libmdb's second page buffer.
    std::optional<std::string> lval_row(std::uint32_t location) {
        if ((location >> 8) == 0 || (location >> 8) >= page_count_) return std::nullopt;
        void* page = nullptr;
        int start = 0;
        size_t length = 0;
        if (mdb_find_pg_row(&mdb_, static_cast<int>(location), &page, &start, &length) != 0 ||
            !page)
            return std::nullopt;
        start &= row_offset_mask;
        if (static_cast<std::size_t>(start) + length > page_size_) return std::nullopt;
        return std::string(static_cast<const char*>(page) + start, length);
    }

    cell_view numeric(const MdbColumn& column, int start, int size) {
        if (size < numeric_bytes || column.col_prec < 0 || column.col_prec > max_numeric_digits ||
            column.col_scale < 0 || column.col_scale > max_numeric_digits)
            return {};
        // libmdb's names for precision and scale are swapped; this is the order it calls it in.
        char* digits = mdb_numeric_to_string(&mdb_, start, column.col_scale, column.col_prec);
        if (!digits) return {};
        double value = 0;
        const char* end = digits + std::strlen(digits);
        const bool parsed = std::from_chars(digits, end, value).ec == std::errc{};
        g_free(digits);
        return parsed ? number_cell(value) : cell_view{};
    }

    MdbHandle& mdb_;
    std::size_t page_size_;
    std::uint64_t page_count_;
    bool jet4_to_utf8_;
    byte_budget& budget_;
    std::vector<char> buffer_;
    char guid_[40];
};

using table_definition = std::unique_ptr<MdbTableDef, table_freer>;

// The table definition on that page with its columns, or null when it is damaged. libmdb keeps a
// pointer to the entry.
table_definition read_definition(database& db, MdbCatalogEntry& entry) {
    if (entry.table_pg == 0 || entry.table_pg >= db.page_count) return nullptr;
    MdbHandle& mdb = *db.mdb;
    if (mdb_read_pg(&mdb, entry.table_pg) != static_cast<ssize_t>(db.header.page_size) ||
        mdb.pg_buf[0] != MDB_PAGE_TABLE)
        return nullptr;
    // libmdb follows these two (page << 8 | row) pointers without checking them.
    const auto usage_map =
        static_cast<std::uint32_t>(mdb_get_int32(mdb.pg_buf, mdb.fmt->tab_usage_map_offset));
    const auto free_map =
        static_cast<std::uint32_t>(mdb_get_int32(mdb.pg_buf, mdb.fmt->tab_free_map_offset));
    if ((usage_map >> 8) >= db.page_count || (free_map >> 8) >= db.page_count) return nullptr;
    table_definition definition(mdb_read_table(&entry));
    // Without its page map libmdb would walk a null one (an empty map comes back null).
    if (!definition || !definition->usage_map || definition->map_sz < 5) return nullptr;
    if (!mdb_read_columns(definition.get()) || definition->columns->len != definition->num_cols ||
        definition->num_cols > MDB_MAX_COLS)
        return nullptr;
    return definition;
}

std::vector<const MdbColumn*> columns_of(const MdbTableDef& definition) {
    std::vector<const MdbColumn*> columns;
    for (guint i = 0; i < definition.columns->len; ++i)
        columns.push_back(static_cast<const MdbColumn*>(g_ptr_array_index(definition.columns, i)));
    return columns;
}

std::string column_name(const MdbColumn& column) {
    return {column.name, strnlen(column.name, sizeof column.name)};
}

// Every live row of the table in page order, the columns given by their places; the others stay
// null. Pages are visited at most once each, so a damaged page map cannot keep us reading. Each
// row is charged to the budget; once it is exceeded, reading stops.
//
// A row that outgrew its page moves to another: its old slot becomes a 4-byte stub, flagged
// 0x4000, pointing (page << 8 | slot) to the new one, which is flagged 0x8000 like a deleted row.
// We read a moved row where it lives now, the order libmdb and mdb-tables use, but unlike libmdb
// 1.0 (which has the two flags swapped) we skip deleted rows: a 0x8000 row counts only when a
// live stub points to it.
void read_rows(database& db, MdbTableDef& definition, const std::vector<std::size_t>& wanted,
               table_cells& rows, byte_budget& budget) {
    MdbHandle& mdb = *db.mdb;
    const auto columns = columns_of(definition);
    if (columns.empty()) return;
    const std::size_t page_size = db.header.page_size;
    // A row takes at least its 2-byte slot, whatever the definition claims.
    rows = table_cells(columns.size());
    rows.reserve_rows(std::min<std::uint64_t>(definition.num_rows, db.page_count * page_size / 2));
    // Room for every text the file could hold, so the buffer never moves as it grows; pages
    // never written are never touched.
    rows.reserve_text(std::min<std::uint64_t>(budget.left(), db.page_count * page_size));
    std::vector<MdbField> fields(columns.size());
    row_converter converter(db, budget);

    // The row at this place of mdb.pg_buf, when it is one, added to these rows.
    const auto take_row = [&](int start, std::size_t length, table_cells& into) {
        if (length == 0 || static_cast<std::size_t>(start) + length > page_size) return;
        if (mdb_crack_row(&definition, start, length, fields.data()) < 0) return;
        into.add_row();
        // Charged as the values the readers hand out, so the limit lets the same tables in.
        std::uint64_t bytes = columns.size() * sizeof(field_value);
        bool fits = true;
        for (const std::size_t c : wanted) {
            const cell_view value = converter.convert(*columns[c], fields[c]);
            bytes += value.text.size();
            fits = fits && bytes <= budget.left() && into.set(c, value);
        }
        if (!fits || !budget.spend(bytes)) {
            budget.spend(budget.left() + 1);  // fails: the table is too large
            into.remove_last_row();
        }
    };

    std::unordered_set<std::uint32_t> moved_to;  // where the live stubs point
    struct flagged_row {
        std::size_t place;  // how many rows came before it
        std::uint32_t location;
    };
    std::vector<flagged_row> undecided;  // 0x8000 rows met before any stub pointing to them

    mdb_rewind_table(&definition);
    int page = 0;
    for (std::uint64_t pages = 0;
         pages < db.page_count && !budget.exceeded() && (page = mdb_read_next_dpg(&definition)) > 0;
         ++pages) {
        const int slots = mdb_get_int16(mdb.pg_buf, mdb.fmt->row_count_offset);
        for (int r = 0; r < slots && r <= 0xff && !budget.exceeded(); ++r) {
            int start = 0;
            size_t length = 0;
            if (mdb_find_row(&mdb, r, &start, &length) != 0) continue;
            const int offset = start & row_offset_mask;
            if (start & overflow_row_flag) {
                if (!(start & deleted_row_flag) && length >= 4 &&
                    static_cast<std::size_t>(offset) + 4 <= page_size)
                    moved_to.insert(little_endian_32(mdb.pg_buf + offset));
            } else if (start & deleted_row_flag) {
                const std::uint32_t location = static_cast<std::uint32_t>(page) << 8 | r;
                if (moved_to.count(location))
                    take_row(offset, length, rows);
                else
                    undecided.push_back({rows.row_count(), location});
            } else {
                take_row(offset, length, rows);
            }
        }
    }

    // Moved rows whose stubs came later in the scan: read them again and put them in place.
    std::vector<std::size_t> late_places;
    table_cells late(columns.size());
    for (const auto& flagged : undecided) {
        if (budget.exceeded()) return;
        if (!moved_to.count(flagged.location)) continue;  // deleted
        int start = 0;
        size_t length = 0;
        const std::size_t before = late.row_count();
        if (mdb_read_pg(&mdb, flagged.location >> 8) == static_cast<ssize_t>(page_size) &&
            mdb_find_row(&mdb, static_cast<int>(flagged.location & 0xff), &start, &length) == 0)
            take_row(start & row_offset_mask, length, late);
        if (late.row_count() > before) late_places.push_back(flagged.place);
    }
    if (late_places.empty()) return;
    table_cells merged(columns.size());
    merged.reserve_rows(rows.row_count() + late.row_count());
    std::size_t next = 0;
    for (std::size_t i = 0; i < late_places.size(); ++i) {
        for (; next < late_places[i] && next < rows.row_count(); ++next)
            merged.append_row_of(rows, next);
        merged.append_row_of(late, i);
    }
    for (; next < rows.row_count(); ++next) merged.append_row_of(rows, next);
    rows = std::move(merged);
}

// The 32 bits of a catalogue number; a damaged column type can make it any double.
std::uint32_t whole_number(double value) {
    if (!(value >= INT32_MIN && value <= UINT32_MAX)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

struct catalogue_entry {
    std::string name;
    std::uint32_t table_page;
};

// The user tables listed in MSysObjects, in its order. We read it ourselves rather than through
// mdb_read_catalog, which also parses every object's property blob: the part of libmdb most
// easily upset by a damaged file, and noisy on stderr when it is.
std::optional<std::vector<catalogue_entry>> read_user_tables(database& db) {
    MdbCatalogEntry objects{};
    objects.mdb = db.mdb.get();
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::snprintf(objects.object_name, sizeof objects.object_name, "MSysObjects");
    const table_definition definition = read_definition(db, objects);
    if (!definition) return std::nullopt;

    const auto columns = columns_of(*definition);
    const auto place = [&](const char* name) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (column_name(*columns[c]) == name) return c;
        return columns.size();
    };
    const std::size_t id = place("Id"), name = place("Name"), type = place("Type"),
                      flags = place("Flags");
    if (std::max({id, name, type, flags}) >= columns.size()) return std::nullopt;
    table_cells rows(columns.size());
    byte_budget budget(database_byte_limit);
    read_rows(db, *definition, {id, name, type, flags}, rows, budget);
    if (budget.exceeded()) return std::nullopt;

    std::vector<catalogue_entry> tables;
    for (std::size_t r = 0; r < rows.row_count(); ++r) {
        const cell_view object_id = rows.at(r, id), object_name = rows.at(r, name),
                        object_type = rows.at(r, type), object_flags = rows.at(r, flags);
        if (object_id.kind != field_value::type::number ||
            object_name.kind != field_value::type::text ||
            object_type.kind != field_value::type::number)
            continue;
        // Forms, reports and the like have the high bit of the type set.
        if ((whole_number(object_type.number) & 0x7f) != MDB_TABLE) continue;
        if (whole_number(object_flags.number) & system_object_flags) continue;
        const std::string table_name(object_name.text);
        if (table_name.size() >= 4 && g_ascii_strncasecmp(table_name.c_str(), "MSys", 4) == 0)
            continue;  // Access keeps this prefix for itself
        tables.push_back({table_name, whole_number(object_id.number) & 0x00ffffff});
    }
    return tables;
}

std::string case_folded(const std::string& text) {
    gchar* folded = g_utf8_casefold(text.data(), static_cast<gssize>(text.size()));
    std::string result = folded ? folded : "";
    g_free(folded);
    return result;
}

// The exact name first; then ignoring case, as Access compares table names.
const catalogue_entry* find_table(const std::vector<catalogue_entry>& tables,
                                  const std::string& name) {
    for (const auto& table : tables)
        if (table.name == name) return &table;
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return nullptr;
    const std::string wanted = case_folded(name);
    for (const auto& table : tables)
        if (case_folded(table.name) == wanted) return &table;
    return nullptr;
}

}  // namespace

struct mdb_file::state {
    database db;
    std::vector<catalogue_entry> tables;
    std::vector<std::string> table_names;
    std::string first_page;
};

mdb_file::mdb_file(std::unique_ptr<state> opened) : state_(std::move(opened)) {}

mdb_file::~mdb_file() = default;

std::unique_ptr<mdb_file> mdb_file::open(const std::filesystem::path& path,
                                         const std::string& password, mdb_status& status) {
    auto opened = std::make_unique<state>();
    status = open_database(path, password, opened->db, opened->first_page);
    if (status != mdb_status::ok) return nullptr;
    auto tables = read_user_tables(opened->db);
    if (!tables) {
        status = mdb_status::cannot_open;
        return nullptr;
    }
    opened->tables = std::move(*tables);
    for (const auto& table : opened->tables) opened->table_names.push_back(table.name);
    return std::unique_ptr<mdb_file>(new mdb_file(std::move(opened)));
}

const std::vector<std::string>& mdb_file::table_names() const { return state_->table_names; }

const std::string& mdb_file::first_page() const { return state_->first_page; }

mdb_status mdb_file::read_table(const std::string& table_name, cell_table& table,
                                std::uint64_t* bytes_left) {
    table = cell_table{};
    std::vector<std::string>& field_names = table.field_names;
    table_cells& rows = table.cells;
    const catalogue_entry* found = find_table(state_->tables, table_name);
    if (!found) return mdb_status::no_such_table;
    database& db = state_->db;

    MdbCatalogEntry entry{};
    entry.mdb = db.mdb.get();
    entry.object_type = MDB_TABLE;
    entry.table_pg = found->table_page;
    std::snprintf(entry.object_name, sizeof entry.object_name, "%s", found->name.c_str());
    const table_definition definition = read_definition(db, entry);
    if (!definition) return mdb_status::cannot_open;

    const auto columns = columns_of(*definition);
    std::vector<std::size_t> every(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        every[c] = c;
        field_names.push_back(column_name(*columns[c]));
    }
    byte_budget budget(bytes_left ? *bytes_left : database_byte_limit);
    read_rows(db, *definition, every, rows, budget);
    if (budget.exceeded()) {
        table = cell_table{};
        return mdb_status::too_large;
    }
    table.name = found->name;
    rows.shrink_to_fit();
    if (bytes_left) *bytes_left = budget.left();
    return mdb_status::ok;
}

mdb_status list_mdb_tables(const std::filesystem::path& path, const std::string& password,
                           std::vector<std::string>& table_names) {
    table_names.clear();
    mdb_status status;
    const auto file = mdb_file::open(path, password, status);
    if (file) table_names = file->table_names();
    return status;
}

mdb_status read_mdb_table(const std::filesystem::path& path, const std::string& password,
                          const std::string& table_name, table_data& table,
                          std::uint64_t* bytes_left) {
    table = table_data{};
    mdb_status status;
    const auto file = mdb_file::open(path, password, status);
    if (!file) return status;
    cell_table read;
    status = file->read_table(table_name, read, bytes_left);
    if (status != mdb_status::ok) return status;
    table.name = std::move(read.name);
    table.field_names = std::move(read.field_names);
    table.rows = rows_of(read.cells);
    return mdb_status::ok;
}
