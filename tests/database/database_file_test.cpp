// Database files that are no regular file, or larger than a database of their kind can be: each
// is refused at once as a damaged one would be, never waited on (an ordinary open, and libmdb's,
// wait on a FIFO for a writer that never comes; /dev/zero never ends).

#include <gtest/gtest.h>

#include "database/mdb/mdb_reader.h"
#include "database/table_listing.h"
#include "database/xls/xls_reader.h"
#include "support/fixtures.h"
#include "support/non_files.h"
#include "support/temporary_folder.h"

TEST(database_files, what_is_no_regular_file_reads_as_a_damaged_database) {
    for (const non_file& thing : non_files()) {
        temporary_folder folder;
        thing.make(folder / "名单.xls");
        thing.make(folder / "名单.mdb");
        std::string error;
        EXPECT_FALSE(read_xls_workbook(folder / "名单.xls", &error)) << thing.what;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        std::vector<std::string> names{"stale"};
        EXPECT_EQ(list_mdb_tables(folder / "名单.mdb", "", names), mdb_status::cannot_open)
            << thing.what;
        EXPECT_FALSE(list_access_tables((folder / "名单.mdb").string(), "", names)) << thing.what;
        EXPECT_TRUE(names.empty()) << thing.what;
    }
}

TEST(database_files, a_file_past_the_size_of_its_kind_is_not_read) {
    REQUIRE_FIXTURE("roster-cn.mdb");
    REQUIRE_FIXTURE("例子.xls");
    temporary_folder folder;
    // Sparse: the bound is checked before a byte is read.
    std::filesystem::copy_file(fixture_path("例子.xls"), folder / "big.xls");
    std::filesystem::resize_file(folder / "big.xls", (std::uintmax_t{256} << 20) + 1);
    std::string error;
    EXPECT_FALSE(read_xls_workbook(folder / "big.xls", &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    std::filesystem::copy_file(fixture_path("roster-cn.mdb"), folder / "big.mdb");
    std::vector<std::string> names;
    ASSERT_EQ(list_mdb_tables(folder / "big.mdb", "", names), mdb_status::ok);
    std::filesystem::resize_file(folder / "big.mdb", (std::uintmax_t{2} << 30) + 1);
    EXPECT_EQ(list_mdb_tables(folder / "big.mdb", "", names), mdb_status::cannot_open);
}
