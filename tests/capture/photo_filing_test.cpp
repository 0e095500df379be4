// Filing the photo: the path and sub-folder, the overwrite rule, the compression values, 300 dots
// per inch in the file, and saves that fail without touching the photo already filed.

#include "capture/photo/photo_filing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>

#include "support/restricted_step.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// A photo with detail everywhere, so each compression value shows in the file's size.
QImage detailed_photo() {
    // Each channel is a different function of x and y, so no area of the photo is flat and every
    // drop in JPEG quality shows as a smaller file.
    QImage photo(300, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            photo.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    return photo;
}

// Counts the entries directly in the folder, files and sub-folders alike but not their contents,
// so a leftover temporary file beside the photo raises the count.
std::size_t files_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Members are built in declaration order: program must come before photo_folder, whose path is
// built from it, so each test gets a fresh program folder.
class photo_filing : public ::testing::Test {
  protected:
    temporary_folder program;
    const std::string photo_folder = (program.path() / "photo").string();
    const QImage photo = detailed_photo();

    // Creates the photo folder before each test; some tests later remove it to check that a store
    // makes it again.
    void SetUp() override { fs::create_directory(photo_folder); }
};

TEST_F(photo_filing, the_file_is_named_after_the_record_in_its_sub_folder) {
    // With only display1 set, the file lies directly in the photo folder, and filed_photo holds
    // the very bytes written to disk.
    store_result stored = file_photo(photo, photo_folder, {"1", "", ""}, false, 8);
    EXPECT_EQ(stored.outcome, store_outcome::saved);
    EXPECT_EQ(stored.path, photo_folder + "/1.jpg");
    EXPECT_EQ(stored.filed_photo, read_file_bytes(stored.path));
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(stored.filed_photo)).size(), photo.size());

    // The third value names the sub-folder, with the colon turned into an underscore; display1 and
    // display2 are joined by an underscore.
    stored = file_photo(photo, photo_folder, {"5", "陈静", "高二:3班"}, false, 8);
    EXPECT_EQ(stored.outcome, store_outcome::saved);
    EXPECT_EQ(stored.path, photo_folder + "/高二_3班/5_陈静.jpg");
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(stored.path)));
    // 1.jpg plus the 高二_3班 sub-folder make 2.
    EXPECT_EQ(files_in(photo_folder), 2u);  // 1.jpg and the sub-folder, no temporary file
}

TEST_F(photo_filing, an_existing_photo_is_replaced_only_when_overwriting_is_allowed) {
    // The file holds text rather than a JPEG, so its bytes show whether a store replaced it.
    const fs::path path = fs::u8path(photo_folder + "/高一(1)班/7.jpg");
    fs::create_directory(path.parent_path());
    write_file_bytes(path, "the photo filed before");

    // With overwriting off, the store is refused: it reports the existing path, returns no bytes
    // and leaves the file as it was.
    const store_result refused = file_photo(photo, photo_folder, {"7", "", "高一(1)班"}, false, 8);
    EXPECT_EQ(refused.outcome, store_outcome::refused);
    EXPECT_EQ(refused.path, path.string());
    EXPECT_EQ(read_file_bytes(path), "the photo filed before");
    EXPECT_TRUE(refused.filed_photo.empty());

    const store_result replaced = file_photo(photo, photo_folder, {"7", "", "高一(1)班"}, true, 8);
    EXPECT_EQ(replaced.outcome, store_outcome::saved);
    // FF D8 is the JPEG start-of-image marker, so the old text has been replaced by a JPEG.
    EXPECT_EQ(read_file_bytes(path).substr(0, 2), "\xFF\xD8");
}

TEST_F(photo_filing, nothing_is_written_before_a_photo_was_grabbed) {
    write_file_bytes(fs::u8path(photo_folder + "/1.jpg"), "the photo filed before");
    // A null image means no photo yet: nothing is filed even with overwriting allowed.
    EXPECT_EQ(file_photo(QImage(), photo_folder, {"1", "", ""}, true, 8).outcome,
              store_outcome::no_photo);
    EXPECT_EQ(read_file_bytes(fs::u8path(photo_folder + "/1.jpg")), "the photo filed before");
    // The record's sub-folder is made before anything else, as for every store.
    EXPECT_EQ(file_photo(QImage(), photo_folder, {"2", "", "新班"}, true, 8).outcome,
              store_outcome::no_photo);
    // The sub-folder exists but stays empty.
    EXPECT_TRUE(fs::is_directory(fs::u8path(photo_folder + "/新班")));
    EXPECT_EQ(files_in(fs::u8path(photo_folder + "/新班")), 0u);
}

TEST(jpeg, compression_values_map_to_falling_qualities) {
    // Compression values 8, 4, 2 and 1 map to qualities 95, 85, 70 and 50.
    EXPECT_EQ(jpeg_quality(8), 95);
    EXPECT_EQ(jpeg_quality(4), 85);
    EXPECT_EQ(jpeg_quality(2), 70);
    EXPECT_EQ(jpeg_quality(1), 50);
    const QImage photo = detailed_photo();
    // Starting at SIZE_MAX lets the first value pass, and each later value must give a strictly
    // smaller file.
    std::size_t previous = SIZE_MAX;
    for (const int value : {8, 4, 2, 1}) {
        const std::size_t size = encode_jpeg(photo, value).size();
        EXPECT_LT(size, previous) << value;
        previous = size;
    }
}

TEST_F(photo_filing, the_file_says_300_by_300_dots_per_inch) {
    const store_result stored = file_photo(photo, photo_folder, {"1", "", ""}, false, 4);
    const std::string jpeg = read_file_bytes(stored.path);
    // Bytes 0 to 17 cover the marker, the APP0 header and both density fields.
    ASSERT_GE(jpeg.size(), 18u);
    // SOI, then the JFIF APP0 segment: units 1 (dots per inch), X and Y density big-endian.
    EXPECT_EQ(jpeg.substr(0, 4), "\xFF\xD8\xFF\xE0");
    EXPECT_EQ(jpeg.substr(6, 5), std::string("JFIF\0", 5));
    EXPECT_EQ(jpeg[13], 1);
    // 0x012C is 300, for the X and then the Y density.
    EXPECT_EQ(jpeg.substr(14, 4), "\x01\x2C\x01\x2C");
    // The working photo keeps its own resolution.
    EXPECT_NE(photo.dotsPerMeterX(), 11811);
}

TEST_F(photo_filing, a_save_into_a_read_only_folder_fails_and_keeps_the_old_photo) {
    const fs::path path = fs::u8path(photo_folder + "/1.jpg");
    write_file_bytes(path, "the photo filed before");
    // The program folder is opened to 0755 so the unprivileged user can reach the photo folder,
    // which 0555 leaves readable but not writable.
    chmod(program.path().c_str(), 0755);
    chmod(photo_folder.c_str(), 0555);
    EXPECT_TRUE(as_unprivileged_user([&] {
        const store_result stored = file_photo(photo, photo_folder, {"1", "", ""}, true, 8);
        // The failure names the folder that could not be written, not the photo file.
        return stored.outcome == store_outcome::failed &&
               stored.failure.cause == file_cause::no_permission &&
               stored.failure.path == fs::u8path(photo_folder) && stored.filed_photo.empty();
    }));
    EXPECT_EQ(read_file_bytes(path), "the photo filed before");
    EXPECT_EQ(files_in(photo_folder), 1u);
}

TEST_F(photo_filing, a_save_that_runs_out_of_space_fails_and_keeps_the_old_photo) {
    const fs::path path = fs::u8path(photo_folder + "/1.jpg");
    write_file_bytes(path, "the photo filed before");
    // The store runs under a file size limit of 1000 bytes; this failure names the photo file
    // itself.
    EXPECT_TRUE(with_file_size_limit(1000, [&] {
        const store_result stored = file_photo(photo, photo_folder, {"1", "", ""}, true, 8);
        return stored.outcome == store_outcome::failed &&
               stored.failure.cause == file_cause::too_large && stored.failure.path == path;
    }));
    EXPECT_EQ(read_file_bytes(path), "the photo filed before");
    // The old photo is the only entry left in the folder.
    EXPECT_EQ(files_in(photo_folder), 1u);  // no temporary file left behind
}

TEST_F(photo_filing, a_name_of_251_bytes_is_filed) {
    // 41 Chinese characters of three bytes in each of display1 and display2.
    std::string name;
    for (int character = 0; character < 41; ++character) name += "龘";
    // 41 characters of 3 bytes give 123 bytes per value, and 123 + 1 for "_" + 123 + 4 for ".jpg"
    // = 251.
    const store_result stored = file_photo(photo, photo_folder, {name, name, ""}, false, 8);
    EXPECT_EQ(stored.outcome, store_outcome::saved) << stored.failure.detail;
    EXPECT_EQ(fs::u8path(stored.path).filename().string().size(), 251u);
    EXPECT_EQ(read_file_bytes(fs::u8path(stored.path)), stored.filed_photo);
    EXPECT_EQ(files_in(photo_folder), 1u);
}

TEST_F(photo_filing, a_removed_photo_folder_is_made_again_by_the_next_store) {
    // The first pass files into the photo folder itself, the second into a sub-folder; both start
    // with no photo folder at all.
    for (const std::string sub_folder : {"", "高二3班"}) {
        SCOPED_TRACE(sub_folder);
        fs::remove_all(photo_folder);
        const store_result stored =
            file_photo(photo, photo_folder, {"1", "", sub_folder}, false, 8);
        EXPECT_EQ(stored.outcome, store_outcome::saved) << stored.failure.detail;
        EXPECT_TRUE(fs::is_regular_file(fs::u8path(stored.path)));
    }
    // Also by a store that then files nothing.
    fs::remove_all(photo_folder);
    // A store with no photo still makes the folder again before it gives up.
    EXPECT_EQ(file_photo(QImage(), photo_folder, {"1", "", ""}, false, 8).outcome,
              store_outcome::no_photo);
    EXPECT_TRUE(fs::is_directory(photo_folder));
}

TEST_F(photo_filing, of_two_stores_of_one_record_at_once_one_files_the_other_is_refused) {
    // Two stations, each with a photo of its own, store the same record round after round.
    const QImage photos[2] = {photo, photo.mirrored(true, false)};
    encode_jpeg(photo, 8);  // the JPEG plugin is loaded before the race
    constexpr std::size_t rounds = 25;
    // Each round uses a new record number, so no file exists before the two stores meet.
    for (std::size_t round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const photo_record record{std::to_string(round), "陈静", ""};
        store_result stored[2];
        // Both threads wait at the latch, so the two calls to file_photo start together.
        std::latch start(2);
        const auto station = [&](int which) {
            start.arrive_and_wait();
            stored[which] = file_photo(photos[which], photo_folder, record, false, 8);
        };
        { const std::jthread first(station, 0), second(station, 1); }
        // The winner is whichever store reports saved; the other must be refused and not failed.
        const int winner = stored[0].outcome == store_outcome::saved ? 0 : 1;
        EXPECT_EQ(stored[winner].outcome, store_outcome::saved);
        EXPECT_EQ(stored[1 - winner].outcome, store_outcome::refused);
        // The photos differ because one is mirrored, so a match with the winner's encoding shows
        // the loser neither replaced nor mixed into the file.
        EXPECT_TRUE(read_file_bytes(fs::u8path(stored[winner].path)) ==
                    encode_jpeg(photos[winner], 8));
    }
    // One file per round and nothing else.
    EXPECT_EQ(files_in(photo_folder), rounds);  // no temporary file left behind
}

}  // namespace
