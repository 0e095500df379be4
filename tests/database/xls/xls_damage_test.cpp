// Files that are not readable workbooks: each must fail with a reason, never crash, read out of
// bounds or hang. The sanitizer build (TAVROSIN_SANITIZE) is what makes the sweeps below bite.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>

#include "database/xls/xls_reader.h"
#include "support/fixtures.h"
#include "support/temporary_folder.h"
#include "workbook_builder.h"
#include "xls_test_support.h"

using namespace xls_test;

namespace {

// A label and a number: small enough that the Workbook stream lands in the mini stream.
std::string small_stream() {
    return biff8_stream("", {{"S", label_cell(0, 0, "h") + number_cell(1, 0, 0, 1)}});
}

// Bigger than the mini stream holds, so that it lives in regular sectors.
std::string big_stream() {
    // The label plus 400 NUMBER records of 18 bytes each comes to over 7 KB, above the 4096-byte
    // mini cutoff.
    std::string cells = label_cell(0, 0, "n");
    for (unsigned row = 1; row <= 400; ++row) cells += number_cell(row, 0, 0, row);
    return biff8_stream("", {{"S", cells}});
}

// A value in the last column of 12,000 rows: each row holds all 256 of its cells, 140 MB.
std::string last_column_cells(bool rows_reversed = false) {
    // Column 255 makes each row 256 cells wide for the reader. rows_reversed writes row 11999
    // first.
    std::string cells;
    for (unsigned row = 0; row < 12000; ++row)
        cells += number_cell(rows_reversed ? 11999 - row : row, 255, 0, row);
    return cells;
}

// Directory entry 1 is the root's first child, Workbook in an xls_file output. Offset 0x74 within
// an entry is its start sector, in the layout compound_file writes.
uint32_t workbook_start(const std::string& file) {
    return read_u32(file, directory_entry_offset(file, 1) + 0x74);
}

struct damage_case {
    const char* what;
    std::string file;
    const char* reason;  // part of the error
};

// Takes the file by value, so each case damages its own copy of the shared base file.
std::string with(std::string file, const std::function<void(std::string&)>& change) {
    change(file);
    return file;
}

// One shared string of 60000 characters (over CONTINUE records) used by 2500 cells: 150 MB of
// text from a 100 KB file.
std::string text_bomb(bool rows_reversed = false) {
    // The SST holds one string with a 16-bit length of 60000, flags 0 (one byte per character),
    // and its first 8000 characters. The rest follows in records that each begin with a flags
    // byte: 52000 characters left make six records of 8000 and one of 4000.
    const size_t length = 60000;
    std::string sst =
        record(0x00FC, bytes().u32(1).u32(1).u16(length).u8(0).raw(std::string(8000, 'x')));
    for (size_t left = length - 8000; left > 0; left -= std::min<size_t>(left, 8000))
        sst += record(0x003C, bytes().u8(0).raw(std::string(std::min<size_t>(left, 8000), 'x')));
    std::string cells;
    // Every cell points at shared string 0.
    for (unsigned row = 0; row < 2500; ++row)
        cells += labelsst_cell(rows_reversed ? 2499 - row : row, 0, 0, 0);
    return xls_file(biff8_stream(sst, {{"S", cells}}));
}

// Two sheets that start at the same place: reading one sheet twice is how a small file could
// make the reader go over the same records many times.
std::string shared_sheet() {
    std::string cells;
    for (unsigned row = 0; row < 400; ++row) cells += number_cell(row, 0, 0, row);
    const std::string bof =
        record(0x0809, bytes().u16(0x0600).u16(0x0005).raw(std::string(12, '\0')));
    const std::string eof = record(0x000A, "");
    auto boundsheet = [](uint32_t offset, const char* name) {
        // The BOUNDSHEET's zero byte and kind are written together as one zero u16, the same two
        // bytes.
        return record(0x0085, bytes().u32(offset).u16(0).raw(biff8_string(name, true)));
    };
    // Skips the BOF, both BOUNDSHEETs and the EOF to reach the single sheet BOF, which both
    // BOUNDSHEETs then name.
    const auto offset =
        static_cast<uint32_t>(bof.size() + 2 * boundsheet(0, "A").size() + eof.size());
    const std::string sheet =
        record(0x0809, bytes().u16(0x0600).u16(0x0010).raw(std::string(12, '\0'))) + cells + eof;
    return xls_file(bof + boundsheet(offset, "A") + boundsheet(offset, "B") + eof + sheet);
}

// big and small are built once and copied into each case by with(). bof and eof are pieces for
// hand-built globals streams.
std::vector<damage_case> damage_cases() {
    const std::string big = xls_file(big_stream());
    const std::string small = xls_file(small_stream());
    const std::string bof =
        record(0x0809, bytes().u16(0x0600).u16(0x0005).raw(std::string(12, '\0')));
    const std::string eof = record(0x000A, "");
    // Drops the four-byte EOF and appends a record header claiming 100 bytes, followed by only
    // five.
    std::string unended_sheet = big_stream();
    unended_sheet.resize(unended_sheet.size() - 4);  // drop the last EOF
    unended_sheet += bytes().u16(0x0203).u16(100).raw("short").str();

    return {
        {"empty input", "", "not an Excel 97-2003 workbook"},
        {"a text file", "姓名,班级\n张伟,高一\n", "not an Excel 97-2003 workbook"},
        {"an .xlsx file", std::string("PK\x03\x04\x14\0\0\0", 8) + std::string(100, 'z'), ".xlsx"},
        {"an Excel 2.1 file", bytes().u16(0x0009).u16(4).u16(2).u16(0x10), "Excel 2.x-4.x"},
        {"a cut header", big.substr(0, 300), "damaged compound file"},
        {"an absurd sector size", with(big, [](std::string& f) { f[0x1E] = 30; }), "sector size"},
        {"a FAT chain that loops",
         with(big,
              [](std::string& f) {
                  // big is not scattered, so the Workbook's sectors are consecutive. The second
                  // sector's FAT entry now points back at the first, making a two-sector loop.
                  write_u32(f, fat_entry_offset(f, workbook_start(f) + 1), workbook_start(f));
              }),
         "loops"},
        {"a FAT chain that leaves the file",
         with(big,
              [](std::string& f) {
                  // 0x00FFFFFF is far beyond any sector in this file.
                  write_u32(f, fat_entry_offset(f, workbook_start(f) + 2), 0x00FFFFFF);
              }),
         "leaves the file"},
        {"a FAT chain that ends early",
         with(big,
              [](std::string& f) {
                  // The chain now ends after three sectors, while the stream is over 7 KB and
                  // needs about fifteen.
                  write_u32(f, fat_entry_offset(f, workbook_start(f) + 2), 0xFFFFFFFE);
              }),
         "shorter than its size"},
        {"a stream larger than the file",
         with(big,
              [](std::string& f) {
                  // Offset 0x78 is the entry's 64-bit size field; twice the file length cannot be
                  // backed by sectors.
                  write_u32(f, directory_entry_offset(f, 1) + 0x78,
                            static_cast<uint32_t>(f.size() * 2));
              }),
         "larger than the file"},
        {"a directory chain that loops",
         with(big,
              [](std::string& f) {
                  // Offset 0x30 holds the first directory sector, and its FAT entry now names
                  // itself.
                  write_u32(f, fat_entry_offset(f, read_u32(f, 0x30)), read_u32(f, 0x30));
              }),
         "loops"},
        {"no root entry",
         with(big, [](std::string& f) { f[directory_entry_offset(f, 0) + 0x42] = 2; }), "root"},
        {"a FAT sector out of range",
         with(big, [](std::string& f) { write_u32(f, 0x4C, 0x00FFFFFF); }),
         "allocation table sector out of range"},
        {"a DIFAT chain out of range",
         with(xls_file(big_stream(), {9, 200}),
              [](std::string& f) {
                  // Built with 200 padding sectors. The header now claims 200 FAT sectors, a DIFAT
                  // starting far out and one DIFAT sector, and slots 1 to 108 all name sector 0.
                  write_u32(f, 0x2C, 200);
                  write_u32(f, 0x44, 0x00FFFFFF);
                  write_u32(f, 0x48, 1);
                  for (size_t i = 1; i < 109; ++i) write_u32(f, 0x4C + 4 * i, 0);
              }),
         "DIFAT"},
        {"a mini FAT chain that loops",
         with(small,
              [](std::string& f) {
                  // Offset 0x3C holds the first mini FAT sector. With 512-byte sectors it starts
                  // at (sector + 1) × 512, and the Workbook's mini FAT entry is made to name
                  // itself.
                  const size_t mini_fat = (size_t{read_u32(f, 0x3C)} + 1) << 9;
                  write_u32(f, mini_fat + 4 * workbook_start(f), workbook_start(f));
              }),
         "loops"},
        {"no Workbook stream",
         compound_file({{"Other", "x"}, {"MBD1", "", true, {{"Workbook", small_stream()}}}}),
         "no Workbook stream"},
        {"an encrypted .xlsx package",
         compound_file({{"EncryptedInfo", "x"}, {"EncryptedPackage", "y"}}), "encrypted"},
        {"an encrypted workbook",
         xls_file(biff8_stream(record(0x002F, bytes().u16(1).raw(std::string(52, '\0'))),
                               {{"S", label_cell(0, 0, "h")}})),
         "encrypted"},
        {"a stream that is not BIFF", xls_file(std::string(5000, 'x')), "BOF"},
        {"a stream that starts with a worksheet",
         xls_file(record(0x0809, bytes().u16(0x0600).u16(0x0010)) + eof), "globals"},
        {"a globals record past the end",
         xls_file(bof + bytes().u16(0x0042).u16(100).u16(936).str()), "past the end"},
        {"a cell record past the end", xls_file(unended_sheet), "past the end"},
        {"a sheet outside the stream",
         xls_file(bof + record(0x0085, bytes().u32(999999).u16(0).raw(biff8_string("S", true))) +
                  eof),
         "outside the stream"},
        {"a sheet that does not start with BOF",
         xls_file(bof + record(0x0085, bytes().u32(4).u16(0).raw(biff8_string("S", true))) + eof),
         "does not start"},
        {"a missing shared string",
         xls_file(biff8_stream(sst_record({"only"}), {{"S", labelsst_cell(0, 0, 0, 1)}})),
         "shared string"},
        {"two sheets in one place", shared_sheet(), "sheets overlap"},
        {"a shared string used too often", text_bomb(), "too large"},
        {"a sheet too large to hold", xls_file(biff8_stream("", {{"S", last_column_cells()}})),
         "too large"},
        // Rows out of order are gathered before they are put in order: that is bounded too.
        {"a shared string used too often, rows reversed", text_bomb(true), "too large"},
        {"a sheet too large to hold, rows reversed",
         xls_file(biff8_stream("", {{"S", last_column_cells(true)}})), "too large"},
    };
}

// Every case must fail, and its error must contain the case's reason text.
TEST(XlsDamage, FailsWithAReason) {
    for (const auto& c : damage_cases()) {
        std::string error;
        EXPECT_FALSE(read_xls_workbook_bytes(c.file, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(XlsDamage, SurvivesADifatChainThatLoops) {
    // Enough sectors that the FAT needs a DIFAT sector; then that sector names itself as next,
    // with every entry in use, and the header claims more FAT sectors than there are.
    std::string file = xls_file(big_stream(), {9, 109 * 128 + 200});
    // Offset 0x44 holds the first DIFAT sector. It must exist, or the damage below would land
    // nowhere.
    const uint32_t difat = read_u32(file, 0x44);
    ASSERT_NE(difat, 0xFFFFFFFEu);
    // Byte offset of that sector with 512-byte sectors. Slot 127 is its next-DIFAT link, after 127
    // FAT sector numbers.
    const size_t at = (size_t{difat} + 1) << 9;
    for (size_t i = 0; i < 127; ++i) write_u32(file, at + 4 * i, 0);
    write_u32(file, at + 4 * 127, difat);
    write_u32(file, 0x2C, 0xFFFFFFFF);
    std::string error;
    EXPECT_FALSE(read_xls_workbook_bytes(file, &error));
    EXPECT_NE(error.find("DIFAT"), std::string::npos) << error;
}

// Entries 1 and 2 are Ole and Workbook, with the left link at 0x44 and the right at 0x48. The
// reader must still find Workbook and return its one sheet.
TEST(XlsDamage, SurvivesADirectoryTreeThatLoops) {
    std::string file = compound_file({{"Ole", std::string(20, 'o')}, {"Workbook", small_stream()}});
    // The first child's left link points back at itself and its right at the root.
    write_u32(file, directory_entry_offset(file, 1) + 0x44, 1);
    write_u32(file, directory_entry_offset(file, 2) + 0x48, 0);
    std::string error;
    const auto tables = read_xls_workbook_bytes(file, &error);
    ASSERT_TRUE(tables) << error;
    EXPECT_EQ(tables->size(), 1u);
}

// Each error must include the full path and the reason. A missing file reports the ENOENT text,
// and a folder reports that it is not a regular file.
TEST(XlsDamage, NamesTheFileInItsReasons) {
    temporary_folder folder;
    struct file_case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const file_case cases[] = {
        {"空.xls", "", "not an Excel 97-2003 workbook"},
        {"新.xls", std::string("PK\x03\x04", 4) + std::string(60, 'z'), ".xlsx"},
        {"加密.xls",
         xls_file(biff8_stream(record(0x002F, bytes().u16(1).raw(std::string(52, '\0'))),
                               {{"S", label_cell(0, 0, "h")}})),
         "encrypted"},
        {"截断.xls", xls_file(big_stream()).substr(0, 3000), "damaged"},
    };
    for (const auto& c : cases) {
        write_file_bytes(folder / c.name, c.bytes);
        std::string error;
        EXPECT_FALSE(read_xls_workbook(folder / c.name, &error)) << c.name;
        EXPECT_NE(error.find((folder / c.name).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(read_xls_workbook(folder / "无.xls", &error));
    EXPECT_NE(error.find(std::string("无.xls: ") + std::strerror(ENOENT)), std::string::npos)
        << error;
    EXPECT_FALSE(read_xls_workbook(folder.path(), &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(read_xls_workbook(folder / "无.xls"));  // no error wanted: must not crash
}

// Two built files, the big one with scattered sectors, plus fixture files when present. The
// generated files are read unconditionally.
std::vector<std::string> sweep_inputs() {
    std::vector<std::string> inputs = {xls_file(small_stream()),
                                       xls_file(big_stream(), {9, 0, true})};
    for (const char* name : {"例子.xls", "namesdemo.xls", "fields-edge.xls"})
        if (std::filesystem::exists(fixture_path(name)))
            inputs.push_back(file_bytes(fixture_path(name)));
    for (const char* name : {"formats.xls", "long-strings.xls"})
        inputs.push_back(file_bytes(generated_path(name)));
    return inputs;
}

// A failure must come with a non-empty error. A success must have no row wider than its table's
// field names.
void expect_clean(const std::string& input, const std::string& what) {
    std::string error;
    const auto tables = read_xls_workbook_bytes(input, &error);
    if (!tables) {
        EXPECT_FALSE(error.empty()) << what;
        return;
    }
    for (const auto& t : *tables)
        for (const auto& row : t.rows) ASSERT_LE(row.size(), t.field_names.size()) << what;
}

TEST(XlsDamage, SurvivesTruncationAnywhere) {
    for (const std::string& input : sweep_inputs()) {
        // Every sector boundary and its neighbours, plus an even spread of other cuts.
        std::vector<size_t> cuts;
        // Cuts at each 512-byte boundary and 1, 7 and 300 bytes past it, plus 199 evenly spread
        // cuts. Cuts at or past the end are dropped.
        for (size_t at = 0; at < input.size(); at += 512)
            for (size_t d : {0, 1, 7, 300}) cuts.push_back(at + d);
        for (size_t k = 1; k < 200; ++k) cuts.push_back(input.size() * k / 200);
        for (const size_t cut : cuts)
            if (cut < input.size())
                expect_clean(input.substr(0, cut), "cut at " + std::to_string(cut));
    }
}

TEST(XlsDamage, SurvivesFlippedBytes) {
    // A fixed seed, so every run damages the same bytes.
    std::mt19937 random(20240601);
    for (const std::string& input : sweep_inputs()) {
        for (int round = 0; round < 100; ++round) {
            std::string damaged = input;
            // Each round overwrites 1 to 8 random positions with random values in a fresh copy.
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] = static_cast<char>(random());
            expect_clean(damaged, "round " + std::to_string(round));
        }
    }
}

}  // namespace
