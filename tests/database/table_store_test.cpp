// The SQL side on hand-made tables: how values are stored and read back, what queries may do.

#include "database/table_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "database/record_set.h"
#include "support/temporary_folder.h"

namespace {

// Short builders for the two cell kinds used most here; dates, booleans and nulls are built
// directly through field_value.
field_value text(const char* value) { return field_value::of_text(value); }
field_value number(double value) { return field_value::of_number(value); }

// Four rows that between them cover each kind: a date with a time, a date before day zero, a leap
// day, cells left null with {}, an empty text that is not null, remarks holding LIKE's '%' and
// '_', and two names that differ only in ASCII case.
table_data roster() {
    table_data table;
    table.name = "学生";
    table.field_names = {"序号", "姓名", "出生日期", "住校", "备注"};
    table.rows = {
        {number(5),
         text("陈静"),
         field_value::of_date_time(39858.0 + 14.5 / 24),
         field_value::of_boolean(true),
         {}},
        {number(1.5), text("Liam O'Neil"), field_value::of_date_time(-1.25),
         field_value::of_boolean(false), text("")},
        {number(50), text("张伟"), field_value::of_date_time(39507), {}, text("50%")},
        {number(7), text("liam o'neil"), {}, {}, text("a_b")},
    };
    return table;
}

// A store over named tables that counts how often each is read.
struct counting_store {
    // Source tables by name; the loader converts from here each time it is called.
    std::map<std::string, table_data> tables;
    // Calls to the loader per name, counted before the lookup, so a name the loader cannot find is
    // still counted.
    std::map<std::string, int> reads;
    // Declared after tables, so tables is already filled when names(tables) runs in the
    // constructor and when the loader later reads it through this.
    table_store store;

    // The store is given every table name up front, but a table's cells come only from the loader,
    // which returns false for a name not in tables.
    explicit counting_store(std::map<std::string, table_data> given)
        : tables(std::move(given)),
          store(names(tables), [this](const std::string& name, cell_table& table) {
              ++reads[name];
              auto found = tables.find(name);
              if (found == tables.end()) return false;
              table = cell_table_of(found->second);
              return true;
          }) {}

    // Names come out in map order, sorted by byte value.
    static std::vector<std::string> names(const std::map<std::string, table_data>& tables) {
        std::vector<std::string> listed;
        for (const auto& [name, table] : tables) listed.push_back(name);
        return listed;
    }

    // A null result becomes a default record_set, which reads as closed with no rows, so a
    // rejected query gives an empty column instead of a null dereference.
    record_set query(const std::string& sql) {
        auto result = store.run_query(sql);
        return result ? record_set(result) : record_set();
    }
};

// Positions are 1-based. The record set is taken by value, but copies share one cursor, so the
// loop rewinds first; that is what lets one record set be read column after column.
std::vector<std::string> column(record_set rows, int position = 1) {
    std::vector<std::string> values;
    for (rows.move_to_first_record(); !rows.record_set_at_end(); rows.move_to_next_record())
        values.push_back(rows.read_record_field(position));
    return values;
}

using texts = std::vector<std::string>;

// Every kind goes through the same text conversion: integral numbers lose their ".0", a date with
// a time shows both, -1.25 reads as 1899-12-29 06:00:00, booleans are True/False, and null and
// empty text both read as "".
TEST(table_store, values_read_back_as_the_one_conversion_gives_them) {
    counting_store db({{"学生", roster()}});
    record_set rows = db.query("select * from [学生]");
    ASSERT_EQ(rows.field_count(), 5);
    EXPECT_EQ(column(rows, 1), (texts{"5", "1.5", "50", "7"}));
    EXPECT_EQ(column(rows, 2), (texts{"陈静", "Liam O'Neil", "张伟", "liam o'neil"}));
    EXPECT_EQ(column(rows, 3),
              (texts{"2009-02-14 14:30:00", "1899-12-29 06:00:00", "2008-02-29", ""}));
    EXPECT_EQ(column(rows, 4), (texts{"True", "False", "", ""}));
    EXPECT_EQ(column(rows, 5), (texts{"", "", "50%", "a_b"}));
}

// Worked case: [序号] like '%5%' matches 5, 1.5 and 50 but not 7. The C literal '%\\_%' reaches SQL
// as %\_% with no ESCAPE clause, so it needs a real backslash and matches nothing. The last case
// uses unbracketed names and 'true' still finds the True row.
TEST(table_store, query_texts_behave_as_on_the_original_databases) {
    struct query_case {
        const char* sql;
        texts names;  // field 2 of every row
    } cases[] = {
        // Integral numbers are integers: "=" finds them, LIKE never sees a "5.0".
        {"select * from [学生] where [序号] = 5", {"陈静"}},
        {"select * from [学生] where [序号] = '5'", {}},
        {"select * from [学生] where [序号] like '%.%'", {"Liam O'Neil"}},
        {"select * from [学生] where [序号] like '%5%'", {"陈静", "Liam O'Neil", "张伟"}},
        // Texts compare without regard to ASCII case, in "=" as in LIKE.
        {"select * from [学生] where [姓名] = 'LIAM O''NEIL'", {"Liam O'Neil", "liam o'neil"}},
        {"select * from [学生] where [姓名] like '%o''n%'", {"Liam O'Neil", "liam o'neil"}},
        {"select * from [学生] where [姓名] like '张_'", {"张伟"}},
        {"select * from [学生] where [备注] = '50%'", {"张伟"}},
        {"select * from [学生] where [备注] like '%\\_%'", {}},
        {"select * from [学生] where [备注] like 'a_b'", {"liam o'neil"}},
        // Dates are their texts.
        {"select * from [学生] where [出生日期] like '2009-02%'", {"陈静"}},
        {"select * from [学生] where [出生日期] = '2008-02-29'", {"张伟"}},
        {"select * from [学生] where [备注] is null", {"陈静"}},
        {"select * from [学生] ", {"陈静", "Liam O'Neil", "张伟", "liam o'neil"}},
        {"SELECT * FROM 学生 WHERE 住校 = 'true'", {"陈静"}},
    };
    // One store serves every case, so the table is loaded by the first query and reused by the
    // rest.
    counting_store db({{"学生", roster()}});
    for (const query_case& test : cases)
        EXPECT_EQ(column(db.query(test.sql), 2), test.names) << test.sql;
}

// Four names, two equal apart from ASCII case, so DISTINCT gives 3; count(*) shows all 4 rows are
// still there.
TEST(table_store, distinct_folds_ascii_case_like_jet) {
    counting_store db({{"学生", roster()}});
    EXPECT_EQ(column(db.query("select DISTINCT 姓名 from [学生]")).size(), 3u);
    EXPECT_EQ(column(db.query("select count(*) from [学生]")), texts{"4"});
}

TEST(table_store, queries_may_only_read) {
    counting_store db({{"学生", roster()}});
    for (const char* sql :
         {"delete from [学生]", "select 1; drop table [学生]",
          "select * from [学生]; delete from [学生]", "drop table [学生]",
          "update [学生] set [姓名] = 'x'", "insert into [学生] ([姓名]) values ('x')",
          "create table x (a)", "attach database ':memory:' as other", "pragma writable_schema = 1",
          "begin", "", "   "})
        EXPECT_EQ(db.store.run_query(sql), nullptr) << sql;
    // VACUUM passes the authorizer; it must still not write a file.
    temporary_folder folder;
    // A null result alone would not show that nothing was written, so the file's absence is
    // checked too.
    EXPECT_EQ(db.store.run_query("vacuum into '" + (folder / "copy.db").string() + "'"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.db"));
    // The count after all the rejected statements shows none of them removed a row.
    EXPECT_EQ(column(db.query("select count(*) from [学生]")), texts{"4"});
    // A trailing semicolon or comment is still one statement.
    EXPECT_NE(db.store.run_query("select * from [学生];"), nullptr);
    EXPECT_NE(db.store.run_query("select * from [学生] -- all"), nullptr);
}

// Unknown table, unknown field in the select list, in WHERE or under DISTINCT, a truncated
// statement, and an unbracketed name with a space each give a null result rather than an empty
// one.
TEST(table_store, unknown_tables_and_fields_and_bad_syntax_are_rejected) {
    counting_store db({{"学生", roster()}});
    for (const char* sql : {"select * from [教师]", "select [工号] from [学生]",
                            "select * from [学生] where [无此字段] = 1", "select * from",
                            "select DISTINCT 未设置 from [学生]", "SELECT * FROM Order Details"})
        EXPECT_EQ(db.store.run_query(sql), nullptr) << sql;
}

// sheet1$ and SHEET1$ both reach Sheet1$; each table is loaded on the first query that names it
// and kept for later ones.
TEST(table_store, tables_load_once_when_first_named_matching_ascii_case) {
    table_data sheet1{"Sheet1", {"a"}, {{number(1)}, {number(2)}}};
    table_data sheet2{"Sheet2", {"a", "b"}, {{number(2), text("two")}}};
    counting_store db({{"Sheet1$", sheet1}, {"Sheet2$", sheet2}, {"Unused$", sheet1}});
    EXPECT_EQ(column(db.query("select * from [sheet1$]")), (texts{"1", "2"}));
    EXPECT_EQ(column(db.query("select * from [SHEET1$] where a = 2")), texts{"2"});
    // A join names a second table in a second round.
    EXPECT_EQ(column(db.query("select b from [Sheet1$] x join [Sheet2$] y on x.a = y.a")),
              texts{"two"});
    // Unused$ is never named in a query, so the loader is never called for it and it has no entry
    // here.
    EXPECT_EQ(db.reads, (std::map<std::string, int>{{"Sheet1$", 1}, {"Sheet2$", 1}}));
    EXPECT_EQ(db.store.loaded_table_count(), 2u);
}

// A failed load is not remembered: the first query fails and caches nothing, the second calls the
// loader again and succeeds, the third reuses the loaded table, so reads ends at 2.
TEST(table_store, a_table_that_could_not_be_read_is_tried_again_by_the_next_query) {
    int reads = 0;
    table_store store({"坏表"}, [&](const std::string&, cell_table& table) {
        if (++reads == 1) return false;  // busy the first time
        table = cell_table_of(table_data{"坏表", {"a"}, {{number(1)}}});
        return true;
    });
    EXPECT_EQ(store.run_query("select * from [坏表]"), nullptr);
    EXPECT_EQ(store.loaded_table_count(), 0u);
    EXPECT_EQ(column(record_set(store.run_query("select * from [坏表]"))), texts{"1"});
    EXPECT_EQ(column(record_set(store.run_query("select * from [坏表]"))), texts{"1"});
    EXPECT_EQ(reads, 2);
}

// Names a file can hold, each quoted as the programs quote them: every one reaches its own table
// and field, and none changes the query around it.
TEST(table_store, any_table_or_field_name_is_queried_through_its_quoted_form) {
    // Each name becomes a table with one field of the same name and one row whose value is that
    // name.
    const char* hostile[] = {
        "sqlite_x",
        "sqlite_sequence$",
        "SQLITE_STAT1",
        "sqlite_temp_schema$",
        "a]b",
        "a] = 1 or [b",
        "q\"t",
        "\"",
        "x' or 1=1 --",
        "[",
        "]",
        "名 单",
        "身份证号(18位)",
        "pragma_table_info",
        "json_each",
        "main",
        "select",
        "F1",
        "a;b",
        "/* x",
    };
    std::map<std::string, table_data> tables;
    for (const char* name : hostile) tables[name] = table_data{name, {name}, {{text(name)}}};
    counting_store db(tables);
    for (const char* name : hostile) {
        // The quoted form is used as the column, the table and the compared field in one
        // statement, so a name that escaped its quoting would change the result's field name or
        // rows.
        const std::string quoted = bracketed_name(name);
        record_set rows = db.query("select " + quoted + " from " + quoted + " where " + quoted +
                                   " = '" + std::string(name) + "'");
        EXPECT_EQ(rows.field_name(1), name) << quoted;
        EXPECT_EQ(column(rows), texts{name}) << quoted;
        // A value no row holds must return no rows, so the WHERE clause is still only a
        // comparison.
        EXPECT_EQ(column(db.query("select * from " + quoted + " where " + quoted + " = 'x'")),
                  texts{})
            << quoted;
    }
    // Names that differ only slightly, such as the sqlite_ ones or "[" and "]", were each loaded
    // as their own table.
    EXPECT_EQ(db.store.loaded_table_count(), std::size(hostile));
}

// A source table named sqlite_master is given to the store, yet none of the three catalogue
// spellings, bracketed or not, can be queried.
TEST(table_store, sqlite_keeps_its_catalogue_names_and_queries_never_read_it) {
    counting_store db({{"sqlite_master", table_data{"sqlite_master", {"a"}, {{number(1)}}}}});
    EXPECT_EQ(db.store.run_query("select * from sqlite_master"), nullptr);
    EXPECT_EQ(db.store.run_query("select * from [sqlite_schema]"), nullptr);
    EXPECT_EQ(db.store.run_query("select * from sqlite_temp_master"), nullptr);
}

// Brackets are used unless the name holds ']'; then it is double-quoted with inner quotes doubled:
// a]b"c becomes "a]b""c". A zero byte ends the name.
TEST(bracketed_name, brackets_a_name_and_quotes_one_that_holds_a_closing_bracket) {
    EXPECT_EQ(bracketed_name("姓名"), "[姓名]");
    EXPECT_EQ(bracketed_name("a\"b"), "[a\"b]");
    EXPECT_EQ(bracketed_name("a]b\"c"), "\"a]b\"\"c\"");
    EXPECT_EQ(bracketed_name(std::string("a\0b", 3)), "[a]");
}

// In the expected names, the second 姓名 becomes 姓名2 while 姓名1 is already the last field, the blank
// third field becomes F3, and the later real F3 then becomes F31. Reading by 姓名 gets the first
// such field.
TEST(table_store, odd_and_duplicate_field_names_load_and_the_first_wins) {
    table_data odd{"odd", {"姓名", "姓名", "", "   ", "a]b", "q\"t", "F3", "姓名1"}, {}};
    odd.rows.push_back({text("first"), text("second"), text("blank"), text("spaces"),
                        text("bracket"), text("quote"), text("f3"), text("named1")});
    odd.rows.push_back({text("short row")});  // missing cells are null
    counting_store db({{"odd", odd}});
    record_set rows = db.query("select * from odd");
    std::vector<std::string> names;
    for (int i = 1; i <= rows.field_count(); ++i) names.push_back(rows.field_name(i));
    EXPECT_EQ(names, (texts{"姓名", "姓名2", "F3", "   ", "a]b", "q\"t", "F31", "姓名1"}));
    EXPECT_EQ(rows.read_record_field("姓名"), "first");
    EXPECT_EQ(rows.read_record_field("   "), "spaces");
    EXPECT_EQ(rows.read_record_field("a]b"), "bracket");
    EXPECT_EQ(rows.read_record_field("F3"), "blank");
    // The second row is short, so its q"t cell is null and reads as "".
    EXPECT_EQ(column(db.query("select \"q\"\"t\" from odd")), (texts{"quote", ""}));
    EXPECT_EQ(column(db.query("select [   ] from odd where [姓名] = 'short row'")), texts{""});
}

// A table with no fields still yields one column, named F1, and no rows.
TEST(table_store, an_empty_sheet_is_one_empty_column) {
    counting_store db({{"Sheet2$", table_data{"Sheet2", {}, {}}}});
    record_set rows = db.query("select * from [Sheet2$]");
    EXPECT_TRUE(rows.record_set_at_end());
    EXPECT_EQ(rows.field_count(), 1);
    EXPECT_EQ(rows.field_name(1), "F1");
}

// 123456789012345678 keeps 15 significant digits and turns into exponent form, 1E+15 uses the
// exponent although it is integral, -0 reads as 0, and NaN and infinity are spelled out.
TEST(table_store, numbers_that_are_not_plain_keep_their_text) {
    table_data numbers{"n",
                       {"v"},
                       {{number(-0.0)},
                        {number(123456789012345678.0)},
                        {number(0.1)},
                        {number(-7)},
                        {number(NAN)},
                        {number(INFINITY)},
                        {number(1e15)},
                        {number(1e20)}}};
    counting_store db({{"n", numbers}});
    EXPECT_EQ(column(db.query("select * from n")), (texts{"0", "1.23456789012346E+17", "0.1", "-7",
                                                          "NaN", "Infinity", "1E+15", "1E+20"}));
}

// Field 0, field 6, an unknown name and an empty name all read as ""; at the end every field reads
// "", a further move stays at the end, and rewinding returns to the first row.
TEST(record_set, cursor_reads_by_position_and_by_name) {
    counting_store db({{"学生", roster()}});
    record_set rows = db.query("select * from [学生]");
    rows.move_to_first_record();
    EXPECT_EQ(rows.read_record_field(2), "陈静");
    EXPECT_EQ(rows.read_record_field("姓名"), "陈静");
    EXPECT_EQ(rows.read_record_field(0), "");
    EXPECT_EQ(rows.read_record_field(6), "");
    EXPECT_EQ(rows.read_record_field("无此字段"), "");
    EXPECT_EQ(rows.read_record_field(""), "");
    EXPECT_EQ(rows.field_name(0), "");
    EXPECT_EQ(rows.field_name(6), "");
    for (int moves = 0; moves < 3; ++moves) rows.move_to_next_record();
    EXPECT_EQ(rows.read_record_field(2), "liam o'neil");
    rows.move_to_next_record();
    EXPECT_TRUE(rows.record_set_at_end());
    EXPECT_EQ(rows.read_record_field(2), "");
    rows.move_to_next_record();  // past the end stays there
    rows.move_to_first_record();
    EXPECT_EQ(rows.read_record_field(1), "5");
}

TEST(record_set, names_match_without_regard_to_ascii_case) {
    counting_store db({{"t", table_data{"t", {"CompanyName"}, {{text("Speedy")}}}}});
    EXPECT_EQ(db.query("select * from t").read_record_field("companyNAME"), "Speedy");
}

// After close on one copy the other is at its end with no fields; a second close and a rewind
// leave it that way.
TEST(record_set, copies_share_one_cursor_and_closing_empties_them_all) {
    counting_store db({{"学生", roster()}});
    record_set rows = db.query("select * from [学生]");
    record_set copy = rows;
    copy.move_to_next_record();
    EXPECT_EQ(rows.read_record_field(1), "1.5");
    rows.close_record_set();
    EXPECT_TRUE(copy.record_set_at_end());
    EXPECT_EQ(copy.field_count(), 0);
    copy.close_record_set();  // twice is harmless
    copy.move_to_first_record();
    EXPECT_TRUE(copy.record_set_at_end());
}

// A record set made without a query behaves as a closed one for every call.
TEST(record_set, a_default_record_set_is_closed_and_harmless) {
    record_set none;
    none.move_to_first_record();
    none.move_to_next_record();
    EXPECT_TRUE(none.record_set_at_end());
    EXPECT_EQ(none.read_record_field(1), "");
    EXPECT_EQ(none.read_record_field("姓名"), "");
    EXPECT_EQ(none.field_count(), 0);
    none.close_record_set();
}

// Worked case: "A" equals "a" without regard to ASCII case and becomes A2, as a1 is already taken,
// while the blank third name becomes F3.
TEST(sql_column_names, blanks_are_numbered_and_duplicates_get_a_free_name) {
    EXPECT_EQ(sql_column_names({"a", "A", "", "a1", "b"}), (texts{"a", "A2", "F3", "a1", "b"}));
    // SQLite ends a name at a zero byte.
    EXPECT_EQ(sql_column_names({std::string("a\0b", 3), "a"}), (texts{"a", "a1"}));
}

}  // namespace
