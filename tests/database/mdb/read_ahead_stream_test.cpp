/*
 * Tests a stream that reads a file through a descriptor, keeping to a length given at open time.
 * SetUp writes a temporary file of generated bytes and keeps a copy in content_. open_stream hands
 * a fresh read-only descriptor and a length to open_read_ahead_stream. read_at seeks and reads
 * through the ordinary stdio calls so that each test can compare what the stream returns with the
 * matching slice of content_. TearDown deletes the file after each test.
 */
#include "database/mdb/read_ahead_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

class read_ahead_stream_test : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/read_ahead_XXXXXX";
        // mkstemp rewrites the XXXXXX in place, so the name must be a writable array rather than a
        // pointer to a literal.
        const int made = mkstemp(name);
        ASSERT_GE(made, 0);
        path_ = name;
        // Byte i is i*7 mod 251, so byte 40 is 280 mod 251 = 29, and the pattern repeats only
        // every 251 bytes; a read from the wrong offset therefore gives different bytes.
        for (std::size_t i = 0; i < 300000; ++i) content_ += static_cast<char>(i * 7 % 251);
        ASSERT_EQ(::write(made, content_.data(), content_.size()),
                  static_cast<ssize_t>(content_.size()));
        ::close(made);
    }
    void TearDown() override { std::remove(path_.c_str()); }

    FILE* open_stream(std::uint64_t size) {
        return open_read_ahead_stream(::open(path_.c_str(), O_RDONLY | O_CLOEXEC), size);
    }

    std::string read_at(FILE* stream, long offset, std::size_t count) {
        std::string bytes(count, '\0');
        // A failed seek returns a marker text instead of bytes, so the caller's comparison fails
        // and the failure is visible.
        if (fseeko(stream, offset, SEEK_SET) != 0) return "seek failed";
        // fread returns fewer bytes than asked near the end, and the string is trimmed to that
        // count; substr truncates the same way, so short reads still compare equal.
        bytes.resize(std::fread(bytes.data(), 1, count, stream));
        return bytes;
    }

    std::string path_;
    std::string content_;
};

}  // namespace

// Reads anywhere, in any order and across blocks, give the file's bytes; more distinct places
// than blocks kept make it load blocks again.
TEST_F(read_ahead_stream_test, reads_give_the_files_bytes_wherever_they_fall) {
    FILE* stream = open_stream(content_.size());
    ASSERT_NE(stream, nullptr);
    // A fixed seed makes the 2000 offsets and counts the same on every run, so a failing pair
    // reported below can be replayed.
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        const std::size_t offset = random() % content_.size();
        const std::size_t count = random() % 9000;
        ASSERT_TRUE(read_at(stream, static_cast<long>(offset), count) ==
                    content_.substr(offset, count))
            << offset << " " << count;
    }
    ASSERT_EQ(fseeko(stream, 0, SEEK_END), 0);
    EXPECT_EQ(ftello(stream), static_cast<off_t>(content_.size()));
    // 299990 + 4096 runs past the 300000-byte end, so only the last 10 bytes may come back.
    EXPECT_TRUE(read_at(stream, 299990, 4096) == content_.substr(299990));
    // A seek past the end is allowed, but the read there gives nothing.
    EXPECT_EQ(read_at(stream, 400000, 16), "");
    // A negative position must be refused.
    EXPECT_NE(fseeko(stream, -1, SEEK_SET), 0);
    EXPECT_EQ(std::fclose(stream), 0);
}

// The length given when the file was checked is its length for the stream; a file cut short
// afterwards reads short, never past its end.
TEST_F(read_ahead_stream_test, keeps_to_the_checked_length_and_survives_a_shrinking_file) {
    FILE* stream = open_stream(100000);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(fseeko(stream, 0, SEEK_END), 0);
    // The length passed at open, not the file's real 300000 bytes, is where SEEK_END lands.
    EXPECT_EQ(ftello(stream), 100000);
    // Reading 4096 from 99000 stops at the given 100000, giving 1000 bytes.
    EXPECT_TRUE(read_at(stream, 99000, 4096) == content_.substr(99000, 1000));
    std::fclose(stream);

    stream = open_stream(content_.size());
    // The file is cut after the stream was opened with the full length, so the stream still
    // believes in 300000 bytes.
    ASSERT_EQ(::truncate(path_.c_str(), 70000), 0);
    EXPECT_TRUE(read_at(stream, 69000, 4096) == content_.substr(69000, 1000));
    // 80000 lies inside the length given but past the cut, so the read must come back empty rather
    // than fail or invent bytes.
    EXPECT_EQ(read_at(stream, 80000, 4096).size(), 0u);
    std::fclose(stream);
}
