// Every test workbook read by two other readers, cell by cell: python3-xlrd (through
// xlrd_dump.py) and libfreexl. Where an oracle is known to be wrong, the comparison says so.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#ifdef XLS_HAVE_FREEXL
#include <freexl.h>
#endif

#include "database/xls/xls_reader.h"
#include "support/fixtures.h"
#include "support/temporary_folder.h"
#include "workbook_builder.h"
#include "xls_test_support.h"

using namespace xls_test;

namespace {

// Fixture workbooks are optional: oracle_inputs keeps only those fixture_path finds on disk.
const char* const fixture_workbooks[] = {"例子.xls", "roster-big.xls", "fields-edge.xls",
                                         "ragged.xls", "namesdemo.xls"};
// Generated workbooks are listed without an existence check. A missing one fails the read
// assertion in each oracle test.
const char* const generated_workbooks[] = {"formats.xls", "dates-1904.xls", "long-strings.xls"};

// Yields the fixtures present on disk in array order, then every generated workbook. ReadsLikeXlrd
// and ReadsLikeFreexl both walk this list.
std::vector<std::filesystem::path> oracle_inputs() {
    std::vector<std::filesystem::path> paths;
    for (const char* name : fixture_workbooks)
        if (std::filesystem::exists(fixture_path(name))) paths.push_back(fixture_path(name));
    for (const char* name : generated_workbooks) paths.push_back(generated_path(name));
    return paths;
}

// What a cell holds, as both sides can say it.
struct cell {
    // freexl_sheets also uses 'D' for a date it hands back as text. ReadsLikeFreexl rewrites the
    // 'D' cells it can match against our data rows before comparing.
    char kind = 0;  // t text, n number, d date, b boolean, e error or null, ? unknown date
    std::string text;
    double number = 0;
};

// Dates and booleans keep the number our reader stored, and the kind letter tells them apart.
// null, and any kind the switch does not list, falls through to 'e'.
cell our_cell(const field_value& value) {
    switch (value.kind) {
        case field_value::type::text:
            return {'t', value.text, 0};
        case field_value::type::number:
            return {'n', {}, value.number};
        case field_value::type::date_time:
            return {'d', {}, value.number};
        case field_value::type::boolean:
            return {'b', {}, value.number};
        case field_value::type::null:
            break;
    }
    return {'e', {}, 0};
}

// Text is cut to its first 60 bytes, with an ellipsis if longer. Numbers use %.17g, so two doubles
// differing only in the last bit still print differently; for example, an 'n' of 0.1 shows as "n
// 0.10000000000000001".
std::string show(const cell& c) {
    if (c.kind == 't')
        return "text \"" + c.text.substr(0, 60) + (c.text.size() > 60 ? "…\"" : "\"");
    if (c.kind == 'e') return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%c %.17g", c.kind, c.number);
    return buffer;
}

// Kinds must match first. Text is compared byte for byte; dates may differ by less than one
// second, since a day is 86400 seconds. So 39884.5 and 39884.500005 (about 0.43 s apart) count as
// equal. Numbers and booleans must be exactly equal, and two 'e' cells always match.
bool same(const cell& ours, const cell& theirs) {
    if (ours.kind != theirs.kind) return false;
    if (ours.kind == 't') return ours.text == theirs.text;
    if (ours.kind == 'd') return std::fabs(ours.number - theirs.number) < 1.0 / 86400;  // seconds
    return ours.kind == 'e' || ours.number == theirs.number;
}

// A sheet as an oracle sees it: its name, extent and non-empty cells.
struct oracle_sheet {
    std::string name;
    size_t rows = 0, columns = 0;
    // Keyed by (row, column) with row 0 the header. A position missing from the map is an empty
    // cell and compares as 'e'.
    std::map<std::pair<size_t, size_t>, cell> cells;
};

// Compares a sheet cell by cell, header row included (an empty header cell is our "F<n>").
// forgive(row, column, ours, theirs) names the cells where the oracle is known to be wrong.
template <typename Forgive>
void compare_sheet(const table_data& table, const oracle_sheet& sheet, Forgive forgive) {
    SCOPED_TRACE("sheet " + sheet.name);
    EXPECT_EQ(table.name, sheet.name);
    // An oracle sheet with no rows must be a table with neither fields nor rows.
    if (sheet.rows == 0) {
        EXPECT_TRUE(table.field_names.empty());
        EXPECT_TRUE(table.rows.empty());
        return;
    }
    ASSERT_EQ(table.field_names.size(), sheet.columns);
    // The oracle's row count includes the header row, which our table keeps apart in field_names.
    ASSERT_EQ(table.rows.size() + 1, sheet.rows);
    // No new row is started once ten mismatches are reported. The row in progress still runs to
    // its end, so slightly more than ten can appear.
    int mismatches = 0;
    for (size_t r = 0; r < sheet.rows && mismatches < 10; ++r) {
        for (size_t c = 0; c < sheet.columns; ++c) {
            const auto found = sheet.cells.find({r, c});
            const cell theirs = found != sheet.cells.end() ? found->second : cell{'e', {}, 0};
            // A cell of kind '?' is not compared at all, not even in the header.
            if (theirs.kind == '?') continue;
            // Header cells are checked against our field name, using the text the value would
            // give: number_text for numbers, ole_date_text for dates, "True"/"False" for booleans.
            // An error or absent cell expects an empty name.
            if (r == 0) {
                std::string expected;
                if (theirs.kind == 't') expected = theirs.text;
                if (theirs.kind == 'n') expected = number_text(theirs.number);
                if (theirs.kind == 'd') expected = ole_date_text(theirs.number);
                if (theirs.kind == 'b') expected = theirs.number ? "True" : "False";
                EXPECT_EQ(table.field_names[c], expected) << "header column " << c;
                continue;
            }
            // Sheet row r is table row r − 1, because row 0 became the field names.
            const cell ours = our_cell(cell_of(table, r - 1, c));
            // forgive is asked only about cells that differ.
            if (same(ours, theirs) || forgive(r, c, ours, theirs)) continue;
            ADD_FAILURE() << "row " << r << " column " << c << ": ours " << show(ours)
                          << ", oracle " << show(theirs);
            ++mismatches;
        }
    }
}

// Cells an oracle reads wrongly, by file, sheet row and column.
struct known_error {
    const char* file;
    size_t row, column;
    const char* why;
};

// Linear scan matching on file name, row and column only. Any disagreement at a listed cell is
// forgiven, whatever the two values are.
template <size_t n>
bool is_known(const known_error (&errors)[n], const std::string& file, size_t row, size_t column) {
    for (const auto& e : errors)
        if (file == e.file && row == e.row && column == e.column) return true;
    return false;
}

// ---- xlrd ---------------------------------------------------------------------------------

const known_error xlrd_errors[] = {
    {"formats.xls", 10, 1,
     "xlrd drops every [bracketed] part, so elapsed seconds [ss] are a number"},
};

// Tries the absolute interpreter path first, then whatever python3 the shell finds. A zero exit
// status from the silenced import means xlrd can be loaded.
std::optional<std::string> python_with_xlrd() {
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(python) + " -c 'import xlrd' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return python;
    }
    return std::nullopt;
}

// Reads all of the command's standard output in 64 KiB chunks. If popen fails, the result is an
// empty string, which xlrd_sheets turns into no sheets, so the sheet-count assertion fails.
// pclose's status is not checked.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Undoes \t, \n and \r escapes; any other escaped character stands for itself, so a doubled
// backslash gives one. A lone backslash at the very end is kept as is. For example, "a\tb" written
// as two characters becomes a real tab between a and b.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    }
    return out;
}

// The dump is tab-separated lines. "S, name, rows, columns" opens a sheet; "C, row, column, kind,
// value" adds a cell to the last sheet opened.
std::vector<oracle_sheet> xlrd_sheets(const std::string& python,
                                      const std::filesystem::path& path) {
    const std::string output =
        run(python + " '" + generated_path("xlrd_dump.py").string() + "' '" + path.string() + "'");
    std::vector<oracle_sheet> sheets;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '\t')) fields.push_back(part);
        // getline drops an empty last field, so a C line with an empty value arrives with four
        // fields. An empty fifth is put back: "C\t3\t0\tt\t" becomes empty text at row 3, column
        // 0.
        if (!fields.empty() && fields[0] == "C" && fields.size() == 4) fields.emplace_back();
        // Lines with fewer than four fields, and C lines seen before any S line, are ignored.
        if (fields.size() < 4) continue;
        if (fields[0] == "S") {
            sheets.push_back(
                {unescape(fields[1]), std::stoul(fields[2]), std::stoul(fields[3]), {}});
        } else if (fields[0] == "C" && fields.size() >= 5 && !sheets.empty()) {
            cell c;
            c.kind = fields[3][0];
            if (c.kind == 't')
                c.text = unescape(fields[4]);
            else  // xlrd writes a point whatever our locale says
                std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), c.number);
            // A repeated (row, column) keeps the value from the later line.
            sheets.back().cells[{std::stoul(fields[1]), std::stoul(fields[2])}] = c;
        }
    }
    return sheets;
}

void compare_with_xlrd(const std::string& python, const std::filesystem::path& path,
                       const std::vector<table_data>& tables) {
    SCOPED_TRACE(path.filename().string());
    const auto sheets = xlrd_sheets(python, path);
    ASSERT_EQ(sheet_names(tables).size(), sheets.size());
    const std::string file = path.filename().string();
    // Tables and oracle sheets are paired by position, so both must list sheets in workbook order.
    // The count assertion above keeps tables[i] in range.
    for (size_t i = 0; i < sheets.size(); ++i)
        compare_sheet(tables[i], sheets[i], [&](size_t r, size_t c, const cell&, const cell&) {
            return is_known(xlrd_errors, file, r, c);
        });
}

// Skipped outright when no interpreter can import xlrd. Each input must first read without error
// in our reader, and is then compared sheet by sheet.
TEST(XlsOracle, ReadsLikeXlrd) {
    const auto python = python_with_xlrd();
    if (!python) GTEST_SKIP() << "python3-xlrd is not installed";
    for (const auto& path : oracle_inputs()) {
        std::string error;
        const auto tables = read_xls_workbook(path, &error);
        ASSERT_TRUE(tables) << path << ": " << error;
        compare_with_xlrd(*python, path, *tables);
    }
}

TEST(XlsOracle, ReadsBuiltWorkbooksLikeXlrd) {
    // Byte-exact cases no writer at hand produces: shared strings cut through characters, before
    // rich-text runs and through a phonetic block; an Excel 5 workbook in GBK. (Excel keeps each
    // 4-byte run whole; xlrd fails on a run cut in two, which our own tests cover.)
    const auto python = python_with_xlrd();
    if (!python) GTEST_SKIP() << "python3-xlrd is not installed";
    // One rich-text run of 4 zero bytes, kept whole in a CONTINUE of its own.
    const std::string run = bytes().u16(0).u16(0);
    // Three strings are split across four CONTINUE records. The first has flags 0x0C, one run and
    // 6 phonetic bytes; it breaks after "ab", goes on in UTF-16, then spreads its run and its
    // phonetic bytes ("PHO" + "NET") over two records. The third string's header ends a record, so
    // its characters start the next one after a width byte.
    const std::string sst =
        record(0x00FC, bytes().u32(3).u32(3).u16(5).u8(0x0C).u16(1).u32(6).raw("ab").str()) +
        record(0x003C, bytes().u8(1).raw(utf16le(u"学生名")).str()) +
        record(0x003C, bytes().raw(run).raw("PHO").str()) +
        record(0x003C, bytes().raw("NET").raw(biff8_string("中")).u16(3).u8(0).str()) +
        record(0x003C, bytes().u8(0).raw("xyz").str());
    const std::string fonts = record(
        0x0031, bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).raw(
                    biff8_string("Arial", true)));
    std::string xfs;
    // Sixteen XF records, all with format 0, so the BIFF8 cells at XF 0 read as plain values.
    for (int i = 0; i < 16; ++i) xfs += xf_record(0);
    const std::string biff8 = biff8_stream(
        fonts + xfs + sst, {{"拆分", labelsst_cell(0, 0, 0, 0) + labelsst_cell(0, 1, 0, 1) +
                                         labelsst_cell(1, 0, 0, 2) + number_cell(1, 1, 0, 2.5)}});

    // A custom date format code whose quoted literals are code-page bytes. It is registered below
    // as format 164.
    const std::string gbk_date = "yyyy\"\xC4\xEA\"m\"\xD4\xC2\"";
    std::string xfs5;
    // Only XF 15 points at format 164, so the number 40000 written under XF 15 must read as a date
    // on both sides.
    for (int i = 0; i < 16; ++i)
        xfs5 += record(0x00E0, bytes().u16(0).u16(i == 15 ? 164 : 0).raw(std::string(12, '\0')));
    // A BIFF5 FONT record, whose name is a byte count followed by code-page bytes rather than a
    // BIFF8 string.
    const std::string fonts5 = record(
        0x0031,
        bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).u8(5).raw(
            "Arial"));
    const std::string biff5 = biff5_stream(
        record(0x0042, bytes().u16(936)) + fonts5 +
            record(0x041E,
                   bytes().u16(164).u8(static_cast<unsigned>(gbk_date.size())).raw(gbk_date)) +
            xfs5,
        {{"\xD1\xA7\xC9\xFA",
          label_cell_biff5(0, 0, "\xD5\xC5\xCE\xB0") + number_cell(1, 0, 15, 40000)}});

    temporary_folder folder;
    // The BIFF5 stream goes in a compound file under the name "Book". Both files are written to a
    // temporary folder because xlrd_dump.py reads from a path.
    const std::pair<const char*, std::string> files[] = {
        {"split.xls", xls_file(biff8)}, {"biff5.xls", compound_file({{"Book", biff5}})}};
    for (const auto& [name, bytes] : files) {
        write_file_bytes(folder / name, bytes);
        std::string error;
        const auto tables = read_xls_workbook(folder / name, &error);
        ASSERT_TRUE(tables) << name << ": " << error;
        compare_with_xlrd(*python, folder / name, *tables);
    }
}

// ---- freexl -------------------------------------------------------------------------------

#ifdef XLS_HAVE_FREEXL

const known_error freexl_errors[] = {
    {"formats.xls", 9, 1,
     "[h]:mm: freexl drops the whole days of an elapsed time (36:00 is 12:00:00)"},
    {"formats.xls", 10, 1, "[ss]: freexl does not take elapsed seconds for a time"},
    {"formats.xls", 22, 1, "freexl turns 9999-12-31 into 9999-11-01"},
    {"dates-1904.xls", 6, 0, "freexl turns 9999-12-31 into 9999-11-01"},
    {"formats.xls", 24, 1, "freexl has no booleans: TRUE is the number 1"},
    {"formats.xls", 25, 1, "freexl has no booleans: FALSE is the number 0"},
    {"dates-1904.xls", 1, 0, "freexl reads 1904 serial 0 (1904-01-01, midnight) as 1904-01-02"},
    {"long-strings.xls", 401, 1, "freexl garbles a shared string spread over several CONTINUEs"},
    {"long-strings.xls", 402, 0, "... and the shared strings after it"},
    {"long-strings.xls", 402, 1, "... and the shared strings after it"},
};

// nullopt when freexl reports success but hands back no workbook. It does so for
// long-strings.xls inside this test program (not in a small program reading the same files in
// the same order), so its outcome seems to hang on what the heap held before.
std::optional<std::vector<oracle_sheet>> freexl_sheets(const std::filesystem::path& path) {
    std::vector<oracle_sheet> sheets;
    const void* handle = nullptr;
    // A failed open is reported and gives an empty sheet list, so the sheet-count assertion then
    // fails. The test does not skip.
    if (const int status = freexl_open(path.c_str(), &handle); status != FREEXL_OK) {
        ADD_FAILURE() << "freexl cannot open " << path << ": " << status;
        return sheets;
    }
    if (!handle) return std::nullopt;
    unsigned int count = 0;
    // If counting fails, count stays 0 and no sheets are read, which the count assertion then
    // reports too.
    if (const int status = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
        status != FREEXL_OK)
        ADD_FAILURE() << "freexl cannot count the sheets of " << path << ": " << status;
    for (unsigned short i = 0; i < count; ++i) {
        oracle_sheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, i, &name);
        sheet.name = name ? name : "";
        unsigned int rows = 0;
        unsigned short columns = 0;
        // If a sheet cannot be selected, its extent stays 0 × 0 and it is treated as empty.
        if (freexl_select_active_worksheet(handle, i) == FREEXL_OK)
            freexl_worksheet_dimensions(handle, &rows, &columns);
        sheet.rows = rows;
        // Columns are forced to zero when there are no rows, so an empty sheet meets
        // compare_sheet's empty case.
        sheet.columns = rows ? columns : 0;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                // Cells freexl cannot read, and the kinds skipped by the default branch, stay out
                // of the map and compare as null.
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) continue;
                cell out;
                switch (value.type) {
                    case FREEXL_CELL_INT:
                        out = {'n', {}, static_cast<double>(value.value.int_value)};
                        break;
                    case FREEXL_CELL_DOUBLE:
                        out = {'n', {}, value.value.double_value};
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        out = {'t', value.value.text_value, 0};
                        break;
                    // Dates come as text: kept as such, compared with our date's text below.
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        out = {'D', value.value.text_value, 0};
                        break;
                    default:
                        continue;
                }
                sheet.cells[{r, c}] = out;
            }
        }
        sheets.push_back(std::move(sheet));
    }
    // The handle is closed only on the path that reads every sheet; the early returns above either
    // had no handle or returned before reading.
    freexl_close(handle);
    return sheets;
}

TEST(XlsOracle, ReadsLikeFreexl) {
    for (const auto& path : oracle_inputs()) {
        const std::string file = path.filename().string();
        SCOPED_TRACE(file);
        std::string error;
        const auto tables = read_xls_workbook(path, &error);
        ASSERT_TRUE(tables) << error;
        auto read = freexl_sheets(path);
        // Only for long-strings.xls is a missing handle tolerated; the file is noted and skipped.
        // For any other file, the next assertion fails.
        if (!read && file == "long-strings.xls") {
            std::printf("freexl gave no handle for %s: not compared\n", file.c_str());
            continue;
        }
        ASSERT_TRUE(read) << "freexl gave no handle";
        auto& sheets = *read;
        ASSERT_EQ(tables->size(), sheets.size());
        int formula_results_lost = 0;
        for (size_t i = 0; i < sheets.size(); ++i) {
            // freexl gives dates as "YYYY-MM-DD[ HH:MM:SS]" or "HH:MM:SS" by the format, not
            // the value: turn ours into the same text and compare that.
            for (auto& [at, c] : sheets[i].cells) {
                if (c.kind != 'D') continue;
                const auto [r, col] = at;
                // 'D' cells in the header, or outside our table's extent, are left as they are.
                if (r == 0 || r > (*tables)[i].rows.size() ||
                    col >= (*tables)[i].field_names.size())
                    continue;
                const field_value& ours = cell_of((*tables)[i], r - 1, col);
                std::string theirs = c.text;
                // A 19-character text ending in midnight is cut to its 10-character date, matching
                // how ole_date_text writes a whole-day serial. For example, "2009-03-12 00:00:00"
                // becomes "2009-03-12".
                if (theirs.size() == 19 && theirs.ends_with(" 00:00:00")) theirs.resize(10);
                // When our cell is a date whose text matches, the oracle cell is replaced by ours,
                // so same() passes. Otherwise it becomes text prefixed "freexl date ", which
                // differs in kind from our date and shows freexl's own text in the failure message
                // unless forgiven.
                c = ours.kind == field_value::type::date_time &&
                            ole_date_text(ours.number) == theirs
                        ? our_cell(ours)
                        : cell{'t', "freexl date " + c.text, 0};
            }
            compare_sheet(
                (*tables)[i], sheets[i],
                [&](size_t r, size_t c, const cell& ours, const cell& theirs) {
                    // Listed cells are forgiven first. Beyond that, only in namesdemo.xls is an
                    // oracle null against a value of ours accepted, and each such cell is counted.
                    if (is_known(freexl_errors, file, r, c)) return true;
                    // freexl drops formula results: namesdemo.xls's 28 formula cells come back
                    // empty (xlrd keeps them and agrees with us).
                    if (theirs.kind == 'e' && ours.kind != 'e' && file == "namesdemo.xls") {
                        ++formula_results_lost;
                        return true;
                    }
                    return false;
                });
        }
        if (file == "namesdemo.xls") {
            // Requires exactly 28 forgiven cells, so a change in how many formula results freexl
            // loses, or in what we read there, makes the test fail.
            EXPECT_EQ(formula_results_lost, 28);
        }
    }
}

#else

// Without libfreexl at build time, the test is registered but always skipped.
TEST(XlsOracle, ReadsLikeFreexl) { GTEST_SKIP() << "libfreexl-dev is not installed"; }

#endif

}  // namespace
