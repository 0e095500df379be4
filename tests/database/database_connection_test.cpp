// Connections on the real fixture files: the kind rule, the query forms of the search boxes,
// passwords, the cache, and files that are corrupt or change underneath.

#include "database/database_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "database/table_listing.h"
#include "support/fixtures.h"
#include "support/temporary_folder.h"

namespace {

using texts = std::vector<std::string>;

// Moves to the first record before collecting, so the result does not depend on where the record
// set was left.
texts column(record_set rows, const std::string& field) {
    texts values;
    for (rows.move_to_first_record(); !rows.record_set_at_end(); rows.move_to_next_record())
        values.push_back(rows.read_record_field(field));
    return values;
}

std::size_t row_count(record_set rows) {
    std::size_t count = 0;
    for (rows.move_to_first_record(); !rows.record_set_at_end(); rows.move_to_next_record())
        ++count;
    return count;
}

// Opens as the windows do: by the kind of the path.
void open_path(database_connection& connection, const std::filesystem::path& path,
               const std::string& password = "") {
    // The kind comes only from the path text, so the file's extension chooses the reader.
    open_database(connection, database_kind(path.string()), path.string(), password);
}

// Worked case: "/data/roster.mdb.XLS" takes the text after its last dot, "XLS", and lowers it to
// "xls". With no dot the whole path is lowered, and a path that ends in a dot gives the empty
// kind.
TEST(database_kind, is_the_lowered_text_after_the_last_dot_of_the_whole_path) {
    struct kind_case {
        const char* path;
        const char* kind;
    } cases[] = {
        {"/data/学生.mdb", "mdb"},
        {"/data/学生.MDB", "mdb"},
        {"/data/例子.xls", "xls"},
        {"/data/roster.mdb.XLS", "xls"},
        {"/home/ID/Roster", "/home/id/roster"},  // no "."
        {"/data/v1.2/名单", "2/名单"},           // the only "." is in a folder name
        {"C:\\v1.2\\名单", "2\\名单"},
        {"/data/ÄÖ.MDB ", "mdb "},  // not exactly "mdb"
        {"/data/学生.", ""},
        {"", ""},
    };
    for (const kind_case& test : cases) EXPECT_EQ(database_kind(test.path), test.kind) << test.path;
}

// The query forms that the search boxes and the capture window build, on both kinds.
struct roster_file {
    const char* file;
    const char* table;
};

// Gives each instantiation a plain ASCII name, "access" or "workbook", in place of the Chinese
// file names.
std::string kind_name(const ::testing::TestParamInfo<roster_file>& info) {
    return database_kind(info.param.file) == "mdb" ? "access" : "workbook";
}

class roster_queries : public ::testing::TestWithParam<roster_file> {};

TEST_P(roster_queries, give_the_records_operators_expect) {
    REQUIRE_FIXTURE(GetParam().file);
    database_connection connection;
    open_path(connection, fixture_path(GetParam().file));
    // The trailing space lets each filter be appended directly, and the empty filter gives the
    // whole table.
    const std::string from = std::string("select * from ") + GetParam().table + " ";
    // The cases cover: a like that finds a substring; exact matches with duplicate names; a number
    // compared with a number; a non-number against the numeric 序号 giving no rows; a doubled quote
    // standing for an apostrophe; equality that ignores case; two conditions joined by and; _
    // standing for exactly one character; '=' with a % treated as no pattern; and an unknown field
    // giving no rows instead of an error.
    struct query_case {
        std::string filter;
        texts names;
    } cases[] = {
        {"where [姓名] like '%张%'", {"张伟", "张欣怡", "张伟", "张子涵"}},
        {"where [姓名] = '张伟'", {"张伟", "张伟"}},
        {"where [序号] = 5", {"陈静", "刘强"}},
        {"where [序号] = 12", {"张欣怡"}},
        {"where [序号] = '12a'", {}},
        {"where [姓名] like '%O''Neil%'", {"Liam O'Neil"}},
        {"where [姓名] = 'Liam O''Neil'", {"Liam O'Neil"}},
        {"where [姓名] = 'liam o''neil'", {"Liam O'Neil"}},
        {"where [班级] = '高二:3班' and [性别] = '女'",
         {"刘诗涵", "李佳琪", "张子涵", "单丽", "陈晨"}},
        {"where [班级] like '%/%' and [姓名] like '欧阳%'", {"欧阳雪"}},
        {"where [姓名] like '单_'", {"单丽"}},
        {"where [序号] = '50%'", {}},
        {"where [无此字段] like '%张%'", {}},
    };
    // The names are compared in record order, so the expected lists also fix the order in which
    // records come.
    for (const query_case& test : cases)
        EXPECT_EQ(column(connection.query_records(from + test.filter), "姓名"), test.names)
            << test.filter;
    // "*": the empty filter, every record.
    EXPECT_EQ(row_count(connection.query_records(from)), 30u);
    // The suggestion query: field without brackets; 张伟 appears once.
    record_set names =
        connection.query_records(std::string("select DISTINCT 姓名 from ") + GetParam().table);
    // 30 records, but 张伟 appears twice, so DISTINCT gives 29 rows of one field.
    EXPECT_EQ(row_count(names), 29u);
    EXPECT_EQ(names.field_count(), 1);
}

TEST_P(roster_queries, read_fields_by_position_and_name_as_text) {
    REQUIRE_FIXTURE(GetParam().file);
    database_connection connection;
    open_path(connection, fixture_path(GetParam().file));
    const std::string from = std::string("select * from ") + GetParam().table + " where [序号] = ";
    record_set first = connection.query_records(from + "1");
    first.move_to_first_record();
    // Positions count from 1: field 1 is 序号, field 2 is 班级 and field 5 is 出生日期. An empty name, an
    // unknown name or a position past the last field all read as "".
    EXPECT_EQ(first.read_record_field(1), "1");
    EXPECT_EQ(first.read_record_field(2), "高一(1)班");
    EXPECT_EQ(first.read_record_field("姓名"), "张伟");
    EXPECT_EQ(first.read_record_field("出生日期"), "2009-03-12");
    EXPECT_EQ(first.read_record_field(""), "");
    EXPECT_EQ(first.read_record_field("display4"), "");
    EXPECT_EQ(first.read_record_field(99), "");
    EXPECT_EQ(first.field_name(1), "序号");
    EXPECT_EQ(first.field_name(5), "出生日期");

    // A date with a time of day is written with seconds, while one at midnight shows only the
    // date; 2008-02-29 checks a leap day.
    EXPECT_EQ(column(connection.query_records(from + "10"), "出生日期"),
              texts{"2009-02-14 14:30:00"});
    EXPECT_EQ(column(connection.query_records(from + "21"), "出生日期"), texts{"2008-02-29"});
}

INSTANTIATE_TEST_SUITE_P(both_kinds, roster_queries,
                         ::testing::Values(roster_file{"roster-cn.mdb", "[学生]"},
                                           roster_file{"例子.xls", "[Sheet1$]"}),
                         kind_name);

TEST(access_database, dates_before_1900_and_nulls_read_as_texts) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    database_connection connection;
    open_path(connection, fixture_path("roster-cn.mdb"));
    // A date before 1900 keeps its time of day. The 13 null remarks are found with "is null",
    // while 陈晨's empty-text remark reads as "" without being null.
    EXPECT_EQ(
        column(connection.query_records("select * from [学生] where [序号] = 19"), "出生日期"),
        texts{"1899-12-29 06:00:00"});
    EXPECT_EQ(row_count(connection.query_records("select * from [学生] where [备注] is null")),
              13u);
    EXPECT_EQ(
        column(connection.query_records("select * from [学生] where [姓名] = '陈晨'"), "备注"),
        texts{""});
    // A second table, named in another case.
    EXPECT_EQ(row_count(connection.query_records("select * from [教师]")), 3u);
    // The file's table is named apw, so [APW] shows that table names match without regard to case.
    EXPECT_EQ(row_count(connection.query_records("select * from [APW]")), 1u);
}

TEST(workbook, a_date_kept_as_text_stays_that_text) {
    REQUIRE_FIXTURE("例子.xls");
    database_connection connection;
    open_path(connection, fixture_path("例子.xls"));
    // The workbook keeps 李喆's date as the text "1899-12-29 06:00", without seconds, and an empty
    // cell reads as "".
    EXPECT_EQ(column(connection.query_records("select * from [Sheet1$] where [姓名] = '李喆'"),
                     "出生日期"),
              texts{"1899-12-29 06:00"});
    EXPECT_EQ(
        column(connection.query_records("select * from [Sheet1$] where [序号] = 29"), "出生日期"),
        texts{""});
    // The sheet name matches whatever its case, and Sheet2$ exists but has no records.
    EXPECT_EQ(row_count(connection.query_records("select * from [sheet1$]")), 30u);
    record_set empty = connection.query_records("select * from [Sheet2$]");
    EXPECT_TRUE(empty.record_set_at_end());
}

TEST(database_connection, unknown_tables_and_closed_connections_give_empty_results) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    database_connection connection;
    // A connection that was never opened answers with an empty result instead of failing.
    EXPECT_TRUE(connection.query_records("select * from [学生]").record_set_at_end());
    open_path(connection, fixture_path("roster-cn.mdb"));
    record_set unknown = connection.query_records("select * from [无此表]");
    EXPECT_TRUE(unknown.record_set_at_end());
    // An unknown table gives no fields as well as no records.
    EXPECT_EQ(unknown.field_count(), 0);
    unknown.close_record_set();
    connection.close_database();
    EXPECT_TRUE(connection.query_records("select * from [学生]").record_set_at_end());
    // A second close_database on a closed connection is allowed.
    connection.close_database();
}

TEST(database_connection, a_missing_file_opens_nothing_and_answers_empty) {
    temporary_folder folder;
    // The empty name makes the path the folder itself; none of the three opens, and queries stay
    // empty.
    for (const char* name : {"无此文件.mdb", "无此文件.xls", ""}) {
        database_connection connection;
        open_path(connection, folder / name);
        EXPECT_FALSE(connection.is_open()) << name;
        EXPECT_TRUE(connection.query_records("select * from [学生]").record_set_at_end());
    }
}

TEST(database_connection, queries_cannot_write) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    database_connection connection;
    open_path(connection, fixture_path("roster-cn.mdb"));
    // Statements that delete, drop or update, including one appended after a select with a
    // semicolon, all give an empty record set. The reopen and the full 30-row read that follow
    // show that nothing was changed.
    for (const char* sql : {"delete from [学生]", "select 1; drop table [学生]",
                            "select * from [学生]; delete from [学生]", "drop table [学生]",
                            "update [学生] set [姓名] = '某'"})
        EXPECT_TRUE(connection.query_records(sql).record_set_at_end()) << sql;
    open_path(connection, fixture_path("roster-cn.mdb"));
    EXPECT_EQ(row_count(connection.query_records("select * from [学生]")), 30u);
    EXPECT_EQ(column(connection.query_records("select * from [学生] where [序号] = 2"), "姓名"),
              texts{"李娜"});
}

TEST(database_connection, odbc_text_tolerates_a_trailing_blank_and_names_an_access_driver) {
    REQUIRE_FIXTURE("例子.xls");
    REQUIRE_FIXTURE("roster-cn.mdb");
    const std::string workbook = fixture_path("例子.xls").string();
    const std::string access = fixture_path("roster-cn.mdb").string();
    database_connection connection;
    // The leading "ODBC;" is optional, keys match in any case (DBQ or dbq), a value may be wrapped
    // in braces, and a trailing "; " or an extra key such as MaxBufferSize is accepted.
    EXPECT_TRUE(connection.open_odbc_database("ODBC;DBQ=" + workbook +
                                              ";Driver={Microsoft Excel Driver (*.xls)}; "));
    EXPECT_EQ(row_count(connection.query_records("select * from [Sheet1$]")), 30u);
    EXPECT_TRUE(connection.open_odbc_database("DBQ=" + workbook +
                                              ";Driver={Microsoft Excel Driver (*.xls)};"));
    EXPECT_TRUE(connection.open_odbc_database("ODBC;Driver={Microsoft Excel Driver (*.xls)};dbq={" +
                                              workbook + "}"));
    EXPECT_TRUE(connection.open_odbc_database(
        "ODBC;DBQ=" + access + ";Driver={Microsoft Access Driver (*.mdb)}; MaxBufferSize=10240"));
    // Without brackets, the unquoted table name 教师 still resolves.
    EXPECT_EQ(row_count(connection.query_records("SELECT * FROM 教师")), 3u);
    // The workbook driver does not read an Access file.
    EXPECT_FALSE(connection.open_odbc_database("ODBC;DBQ=" + access +
                                               ";Driver={Microsoft Excel Driver (*.xls)};"));
    // A text that names no file fails.
    EXPECT_FALSE(connection.open_odbc_database("ODBC;Driver={Microsoft Excel Driver (*.xls)};"));
}

// Characters that mean something in a connection text are path characters like any other.
TEST(database_connection, a_path_holding_connection_text_characters_opens) {
    REQUIRE_FIXTURE("例子.xls");
    REQUIRE_FIXTURE("roster-cn.mdb");
    temporary_folder folder;
    // These names put semicolons, braces and text that looks like further keys into both the file
    // name and its folder name, the folder also getting ";目录".
    const char* names[] = {"名;单", "{名单}", "x}};DBQ=y", "Driver={z};PWD=", " 名单 ", "a}"};
    for (const char* name : names) {
        const std::filesystem::path directory = folder / (std::string(name) + ";目录");
        std::filesystem::create_directory(directory);
        const std::filesystem::path workbook = directory / (std::string(name) + ".xls");
        const std::filesystem::path access = directory / (std::string(name) + ".mdb");
        std::filesystem::copy_file(fixture_path("例子.xls"), workbook);
        std::filesystem::copy_file(fixture_path("roster-cn.mdb"), access);
        database_connection connection;
        open_path(connection, workbook);
        EXPECT_EQ(row_count(connection.query_records("select * from [Sheet1$]")), 30u) << name;
        open_path(connection, access);
        EXPECT_EQ(row_count(connection.query_records("select * from [学生]")), 30u) << name;
        // The workbook path goes through odbc_braced before it is placed in the ODBC text, and the
        // open then succeeds.
        EXPECT_TRUE(connection.open_odbc_database("ODBC;DBQ=" + odbc_braced(workbook.string()) +
                                                  ";Driver={Microsoft Excel Driver (*.xls)};"))
            << name;
        texts listed;
        // The sheet and field listings open the same awkward paths: two sheets, and the six fields
        // of 学生.
        EXPECT_TRUE(list_excel_sheets(workbook.string(), listed)) << name;
        EXPECT_EQ(listed, (texts{"Sheet1$", "Sheet2$"})) << name;
        list_access_fields(access.string(), "学生", listed);
        EXPECT_EQ(listed.size(), 6u) << name;
    }
}

TEST(database_connection, a_sheet_with_four_cells_in_its_corners_is_queried) {
    database_connection connection;
    open_path(connection, std::filesystem::path(XLS_TEST_DIR) / "sparse-corners.xls");
    record_set rows = connection.query_records("select * from [四角$]");
    // Cells only in the corners still give the sheet its full width and height: 256 fields and
    // 65535 rows. A column without a header cell is named F followed by its position, so field 2
    // is F2.
    ASSERT_EQ(rows.field_count(), 256);
    EXPECT_EQ(rows.field_name(2), "F2");
    EXPECT_EQ(row_count(rows), 65535u);
    EXPECT_EQ(column(connection.query_records("select * from [四角$] where [A1] = 1"), "IV1"),
              texts{"2"});
    // Counting F100, a column with no values, gives 0 instead of failing.
    EXPECT_EQ(column(connection.query_records("select count([F100]) as n from [四角$]"), "n"),
              texts{"0"});
}

TEST(database_connection, passwords_decide_what_a_query_sees) {
    REQUIRE_FIXTURE("pwd-set.mdb");
    REQUIRE_FIXTURE("pwd-none.mdb");
    struct password_case {
        const char* file;
        const char* password;
        std::size_t rows;
    } cases[] = {
        // In this order, so that the kept copy of a database checks each password again.
        {"pwd-set.mdb", "testpassword", 3},
        {"pwd-set.mdb", "wrong", 0},
        {"pwd-set.mdb", "", 0},
        {"pwd-set.mdb", "TESTPASSWORD", 0},
        {"pwd-set.mdb", "testpassword", 3},
        {"pwd-none.mdb", "", 3},
        {"pwd-none.mdb", "anything", 3},
    };
    // Clearing first makes the first case read the file itself, so the cases that follow meet the
    // kept copy.
    clear_database_cache();
    for (const password_case& test : cases) {
        database_connection connection;
        open_database(connection, "mdb", fixture_path(test.file).string(), test.password);
        // Passwords are exact and case-sensitive on the protected file, while the unprotected file
        // answers to any password, empty or not.
        EXPECT_EQ(row_count(connection.query_records("select * from [人员]")), test.rows)
            << test.file << " / " << test.password;
    }
}

TEST(database_connection, ten_queries_in_a_row_leave_one_open_connection) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    // Counts are compared with those taken after the clear, so whatever earlier tests left behind
    // does not matter.
    clear_database_cache();
    const database_statistics before = read_database_statistics();
    database_connection connection;
    record_set rows;
    for (int query = 0; query < 10; ++query) {
        open_path(connection, fixture_path("roster-cn.mdb"));
        // Reassigning rows releases the previous record set each time; only the last one is still
        // held when the counts are read.
        rows = connection.query_records("select * from [学生] where [姓名] like '%张%'");
    }
    database_statistics after = read_database_statistics();
    // Ten opens of the same path with ten queries add exactly one connection, one sqlite database,
    // one file read and one table load, so reopening an unchanged file reuses what was loaded.
    EXPECT_EQ(after.open_connections, before.open_connections + 1);
    EXPECT_EQ(after.sqlite_databases, before.sqlite_databases + 1);
    EXPECT_EQ(after.file_reads, before.file_reads + 1);
    EXPECT_EQ(after.table_loads, before.table_loads + 1);
    connection.close_database();
    EXPECT_EQ(read_database_statistics().open_connections, before.open_connections);
    // The record set outlives its connection.
    EXPECT_EQ(row_count(rows), 4u);
}

TEST(database_connection, a_record_set_read_halfway_carries_on_while_other_queries_load_tables) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    clear_database_cache();
    database_connection connection;
    open_path(connection, fixture_path("roster-cn.mdb"));
    // students stands after one move_to_next_record on its second record, 李娜, when 教师 is loaded.
    // From there 29 records remain, and a full count from the first record still gives 30.
    record_set students = connection.query_records("select * from [学生]");
    students.move_to_first_record();
    students.move_to_next_record();
    record_set teachers = connection.query_records("select * from [教师]");  // loads a table
    EXPECT_EQ(students.read_record_field("姓名"), "李娜");
    std::size_t rest = 0;
    for (; !students.record_set_at_end(); students.move_to_next_record()) ++rest;
    EXPECT_EQ(rest, 29u);
    EXPECT_EQ(row_count(students), 30u);
    EXPECT_EQ(row_count(teachers), 3u);
}

TEST(database_connection, a_record_set_survives_reopening_and_the_cache_being_cleared) {
    REQUIRE_FIXTURE("例子.xls");
    REQUIRE_FIXTURE("roster-cn.mdb");
    database_connection connection;
    open_path(connection, fixture_path("例子.xls"));
    record_set rows = connection.query_records("select * from [Sheet1$]");
    open_path(connection, fixture_path("roster-cn.mdb"));
    clear_database_cache();
    connection.close_database();
    // The workbook's rows can still be read after the connection has moved to another file, the
    // cache was cleared and the connection closed.
    EXPECT_EQ(row_count(rows), 30u);
    // Its rows go with it, and nothing else is left.
    rows.close_record_set();
    // Once the record set is closed no sqlite database remains, so it alone was holding those
    // rows.
    EXPECT_EQ(read_database_statistics().sqlite_databases, 0);
}

TEST(database_cache, a_changed_file_is_read_again) {
    REQUIRE_FIXTURE("pwd-none.mdb");
    REQUIRE_FIXTURE("pwd-set.mdb");
    REQUIRE_FIXTURE("例子.xls");
    temporary_folder folder;
    const std::filesystem::path copy = folder / "人员.mdb";
    write_file_bytes(copy, read_file_bytes(fixture_path("pwd-none.mdb")));
    database_connection connection;
    open_path(connection, copy);
    EXPECT_EQ(row_count(connection.query_records("select * from [人员]")), 3u);
    // Reopening the unchanged file does no new read.
    const int reads = read_database_statistics().file_reads;
    open_path(connection, copy);
    EXPECT_EQ(row_count(connection.query_records("select * from [人员]")), 3u);
    EXPECT_EQ(read_database_statistics().file_reads, reads);

    // Same size, other content and a new time: now it wants a password.
    const auto time = std::filesystem::last_write_time(copy);
    write_file_bytes(copy, read_file_bytes(fixture_path("pwd-set.mdb")));
    // The time is set explicitly so that it surely differs from the one kept, whatever the file
    // system's time resolution. Because of the new time the next open reads the file again, and an
    // empty password now fails.
    std::filesystem::last_write_time(copy, time + std::chrono::seconds(5));
    open_path(connection, copy);
    EXPECT_FALSE(connection.is_open());
    EXPECT_EQ(row_count(connection.query_records("select * from [人员]")), 0u);
    open_path(connection, copy, "testpassword");
    EXPECT_EQ(row_count(connection.query_records("select * from [人员]")), 3u);

    // Only the time changes: read again all the same.
    const int before_touch = read_database_statistics().file_reads;
    std::filesystem::last_write_time(copy, time + std::chrono::seconds(10));
    open_path(connection, copy, "testpassword");
    // Touching the time alone, with unchanged bytes, still costs one read.
    EXPECT_EQ(read_database_statistics().file_reads, before_touch + 1);
}

TEST(database_cache, a_file_replaced_under_an_open_connection_is_read_again_at_the_next_query) {
    REQUIRE_FIXTURE("例子.xls");
    REQUIRE_FIXTURE("ragged.xls");
    temporary_folder folder;
    const std::filesystem::path copy = folder / "名单.xls";
    write_file_bytes(copy, read_file_bytes(fixture_path("例子.xls")));
    database_connection connection;
    open_path(connection, copy);
    EXPECT_EQ(row_count(connection.query_records("select * from [Sheet1$]")), 30u);
    write_file_bytes(copy, read_file_bytes(fixture_path("ragged.xls")));
    // The next query on the same open connection sees the replaced file, with ragged.xls's 4 rows,
    // without an open_path in between.
    EXPECT_EQ(row_count(connection.query_records("select * from [Sheet1$]")), 4u);
    std::filesystem::remove(copy);
    // Once the file is removed, the query answers empty.
    EXPECT_TRUE(connection.query_records("select * from [Sheet1$]").record_set_at_end());
}

// Damaged copies of both kinds: no crash, and what cannot be read gives nothing.
struct damage {
    const char* name;
    // apply maps the intact bytes to the damaged ones.
    std::string (*apply)(std::string bytes);
    // When set, opening must fail and no rows may come; otherwise the test only checks for no
    // crash and at most 30 rows.
    bool unreadable;  // nothing may be listed or found
};

const damage damages[] = {
    {"empty", [](std::string) { return std::string(); }, true},
    {"first 100 bytes", [](std::string bytes) { return bytes.substr(0, 100); }, true},
    {"first 600 bytes", [](std::string bytes) { return bytes.substr(0, 600); }, true},
    {"first half", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }, false},
    {"last byte cut", [](std::string bytes) { return bytes.substr(0, bytes.size() - 1); }, false},
    {"header flipped",
     [](std::string bytes) {
         // Inverts the bits of each of the first 64 bytes, or of fewer if the file is shorter.
         for (std::size_t i = 0; i < 64 && i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(~bytes[i]);
         return bytes;
     },
     true},
    {"every 61st byte flipped",
     [](std::string bytes) {
         // Starts at byte 512 and inverts every 61st byte from there, leaving the start of the
         // file whole.
         for (std::size_t i = 512; i < bytes.size(); i += 61)
             bytes[i] = static_cast<char>(~bytes[i]);
         return bytes;
     },
     false},
    {"zeroed after the first page",
     [](std::string bytes) {
         // Keeps the first 4096 bytes and sets every byte after them to zero.
         for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = 0;
         return bytes;
     },
     false},
};

class damaged_file : public ::testing::TestWithParam<roster_file> {};

TEST_P(damaged_file, never_crashes_and_an_unreadable_one_gives_nothing) {
    REQUIRE_FIXTURE(GetParam().file);
    const std::string original = read_file_bytes(fixture_path(GetParam().file));
    temporary_folder folder;
    for (const damage& harm : damages) {
        const std::filesystem::path copy =
            folder / (std::string(harm.name) + "." + database_kind(GetParam().file));
        write_file_bytes(copy, harm.apply(original));
        database_connection connection;
        open_path(connection, copy);
        const std::size_t rows =
            row_count(connection.query_records(std::string("select * from ") + GetParam().table));
        // 30 is the intact table's row count; damage may lose rows but may not make up new ones.
        EXPECT_LE(rows, 30u) << harm.name;
        if (harm.unreadable) {
            EXPECT_FALSE(connection.is_open()) << harm.name;
            EXPECT_EQ(rows, 0u) << harm.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(both_kinds, damaged_file,
                         ::testing::Values(roster_file{"roster-cn.mdb", "[学生]"},
                                           roster_file{"例子.xls", "[Sheet1$]"}),
                         kind_name);

}  // namespace
