#pragma once
// The compound file (OLE2 structured storage) around an .xls workbook's BIFF stream.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

inline constexpr std::string_view compound_file_signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

class compound_file {
  public:
    // Checks the header and loads the allocation tables and the directory. The file's bytes must
    // outlive this object. False, with the reason in error, when they are not a usable compound
    // file.
    bool open(std::string_view file, std::string& error);

    // The directory entry of the stream called name (ASCII, any case) directly under the root
    // storage, or -1.
    int find_root_stream(std::string_view name) const;

    // The stream's contents: a view into the file when its sectors lie one after another, else a
    // copy kept in storage. False, with the reason in error, when its sectors are damaged.
    bool read_stream(int entry, std::string& storage, std::string_view& contents,
                     std::string& error) const;

  private:
    struct entry {
        std::u16string name;
        uint8_t type = 0;  // 1 storage, 2 stream, 5 root
        uint32_t left = 0, right = 0, child = 0;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    bool load_fat(std::string& error);
    bool load_directory(std::string& error);
    bool load_mini_stream(std::string& error) const;
    std::string_view sector(uint32_t index) const;
    bool follow_chain(uint32_t start, const std::vector<uint32_t>& table, uint32_t limit,
                      uint64_t wanted, std::vector<uint32_t>& chain, std::string& error) const;

    std::string_view file_;
    unsigned sector_shift_ = 9;
    unsigned mini_shift_ = 6;
    uint32_t sector_count_ = 0;  // sectors present in the file, the last one possibly short
    uint32_t mini_cutoff_ = 4096;
    bool version4_ = false;
    std::vector<uint32_t> fat_;
    std::vector<entry> entries_;
    // Loaded on first use: most workbooks keep nothing in the mini stream that we read.
    mutable bool mini_loaded_ = false;
    mutable std::vector<uint32_t> mini_fat_;
    mutable std::string mini_stream_storage_;
    mutable std::string_view mini_stream_;
};

}  // namespace xls
