#pragma once
// Reading files that anyone may have put in our way. The open never blocks, so a FIFO or a device
// in a file's place cannot hold the program up, and only regular files of a size the caller
// bounds are read: anything else reads as unreadable.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_failure.h"

enum class file_status { read, missing, unreadable };

class regular_file {
  public:
    // Opens path for reading; nullopt when it is missing, cannot be opened, is no regular file
    // (a folder, FIFO, socket or device) or holds more than max_size bytes. status and failure,
    // when asked, say which and why.
    static std::optional<regular_file> open(const std::filesystem::path& path,
                                            std::uint64_t max_size, file_failure* failure = nullptr,
                                            file_status* status = nullptr);

    regular_file(regular_file&& other) noexcept;
    regular_file& operator=(regular_file&& other) noexcept;
    regular_file(const regular_file&) = delete;
    regular_file& operator=(const regular_file&) = delete;
    ~regular_file();

    int descriptor() const { return descriptor_; }
    std::uint64_t size() const { return size_; }  // when it was opened
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

    // count bytes from offset into bytes; false, with the reason in failure (its path left
    // empty), when the file ended first or could not be read.
    bool read_at(std::uint64_t offset, std::size_t count, std::string& bytes,
                 file_failure* failure = nullptr) const;

    // The whole file, which must still end within the bound it was opened with.
    bool read_all(std::string& bytes, file_failure* failure = nullptr) const;

    // A name that opens this very file, for libraries that take a name and open it themselves:
    // the file another name may now stand for is not the one that was checked.
    std::string name_of_open_file() const;

  private:
    regular_file(int descriptor, std::uint64_t size, std::uint64_t max_size, dev_t device,
                 ino_t inode)
        : descriptor_(descriptor),
          size_(size),
          max_size_(max_size),
          device_(device),
          inode_(inode) {}

    int descriptor_ = -1;
    std::uint64_t size_ = 0, max_size_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The whole of path, when it is a regular file of at most max_size bytes; else bytes is empty
// and the status says whether it was missing or could not be read (failure says why).
file_status read_regular_file(const std::filesystem::path& path, std::string& bytes,
                              std::uint64_t max_size, file_failure* failure = nullptr);
