#pragma once
// Byte-exact .xls files for the reader's tests: BIFF records, BIFF8/BIFF5 workbook streams and
// the compound file around them, small enough to show one fault each.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls_test {

// Little-endian bytes, appended field by field.
class bytes {
  public:
    bytes& u8(unsigned value);
    bytes& u16(unsigned value);
    bytes& u32(uint32_t value);
    bytes& u64(uint64_t value);
    bytes& f64(double value);
    bytes& raw(std::string_view data);
    operator std::string() const { return data_; }
    operator std::string_view() const { return data_; }
    const std::string& str() const { return data_; }
    size_t size() const { return data_.size(); }

  private:
    std::string data_;
};

std::u16string utf16(std::string_view utf8);
std::string utf16le(std::u16string_view text);

std::string record(uint16_t type, std::string_view data);

// A BIFF8 string: length (16-bit, or 8-bit for sheet names), flags, characters; one byte each
// when every character fits in Latin-1, unless wide is forced.
std::string biff8_string(std::string_view utf8, bool short_length = false, bool force_wide = false);

// Cell records (BIFF8 layout; BIFF5 shares all but LABEL and STRING).
std::string number_cell(unsigned row, unsigned column, unsigned xf, double value);
std::string rk_cell(unsigned row, unsigned column, unsigned xf, uint32_t rk);
std::string mulrk_cell(unsigned row, unsigned first_column,
                       const std::vector<std::pair<unsigned, uint32_t>>& xf_rk);
std::string labelsst_cell(unsigned row, unsigned column, unsigned xf, uint32_t index);
std::string label_cell(unsigned row, unsigned column, std::string_view utf8);
std::string label_cell_biff5(unsigned row, unsigned column, std::string_view code_page_bytes);
std::string blank_cell(unsigned row, unsigned column);
std::string mulblank_cell(unsigned row, unsigned first_column, unsigned count);
std::string boolerr_cell(unsigned row, unsigned column, unsigned value, bool error);
// result: the 8 bytes of the cached value (a double, or the 0xFFFF-tagged kinds); type: the
// record number, 0x0006 or the older 0x0206 and 0x0406.
std::string formula_cell(unsigned row, unsigned column, unsigned xf, std::string_view result,
                         uint16_t type = 0x0006);
std::string formula_number(double value);
std::string formula_tagged(unsigned kind, unsigned value = 0);  // 0 text, 1 bool, 2 error, 3 ""
std::string dimensions(uint32_t rows, unsigned columns);

// Globals records.
std::string format_record(unsigned id, std::string_view code);
std::string xf_record(unsigned format);
std::string sst_record(const std::vector<std::string>& utf8_strings);  // no CONTINUE

struct sheet {
    std::string name;           // UTF-8 (BIFF8) or bytes in the code page (BIFF5)
    std::string records;        // between the sheet's BOF and EOF
    unsigned kind = 0;          // BOUNDSHEET: 0 worksheet, 1 macro, 2 chart, 6 VB module
    unsigned substream = 0x10;  // BOF: 0x10 worksheet, 0x20 chart, 0x40 macro sheet
};

// BOF, the globals records, a BOUNDSHEET per sheet, EOF, then each sheet's BOF ... EOF.
std::string biff8_stream(std::string_view globals, const std::vector<sheet>& sheets);
std::string biff5_stream(std::string_view globals, const std::vector<sheet>& sheets);

struct cfb_entry {
    std::string name;
    std::string data;
    bool storage = false;
    std::vector<cfb_entry> children = {};
};

struct cfb_options {
    unsigned sector_shift = 9;   // 9: 512-byte sectors (version 3), 12: 4096 (version 4)
    size_t padding_sectors = 0;  // free sectors before the streams, to push them far out
    bool scatter = false;        // give each stream its sectors in reverse order
};

std::string compound_file(const std::vector<cfb_entry>& root_children, const cfb_options& = {});
std::string xls_file(const std::string& workbook_stream, const cfb_options& = {});

// A whole .xls file of text cells: each sheet's rows, an empty text leaving its cell blank.
struct text_sheet {
    std::string name;
    std::vector<std::vector<std::string>> rows;
};
std::string text_workbook(const std::vector<text_sheet>& sheets);

// For damaging a file compound_file() wrote: where the FAT entry of a sector lies (the FAT
// sectors are listed in the header), and where a directory entry lies (0 is the root, then the
// root's children in order).
size_t fat_entry_offset(const std::string& file, uint32_t sector);
size_t directory_entry_offset(const std::string& file, uint32_t index);
uint32_t read_u32(const std::string& file, size_t offset);
void write_u32(std::string& file, size_t offset, uint32_t value);

}  // namespace xls_test
