#pragma once
// How much the tables and texts read from one database file may take together. A damaged file
// of a few bytes could otherwise ask for gigabytes: a shared string used by any number of cells,
// a memo that claims 1 GiB. 128 MB is 25 times a 20,000-row roster.

#include <cstdint>

constexpr std::uint64_t database_byte_limit = std::uint64_t{128} << 20;

// What the tables read from one file may still take: the limit holds for all its tables (or
// sheets) together, so a memo that claims 1 GiB or rows that all point at one long text stop
// the read instead of filling the memory.
class byte_budget {
  public:
    explicit byte_budget(std::uint64_t left) : left_(left) {}
    bool spend(std::uint64_t bytes) {
        if (bytes > left_) {
            exceeded_ = true;
            return false;
        }
        left_ -= bytes;
        return true;
    }
    std::uint64_t left() const { return left_; }
    bool exceeded() const { return exceeded_; }

  private:
    std::uint64_t left_;
    bool exceeded_ = false;
};
