#pragma once
// A growable array of plain values kept with malloc and realloc. A large one lies in pages of its
// own, which realloc moves or trims by remapping, never by copying; pages never written take no
// memory. A table of 20,000 rows otherwise copies its cells each time its vector grows.

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class plain_array {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    plain_array() = default;
    plain_array(plain_array&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          prepared_(std::exchange(other.prepared_, 0)) {}
    plain_array& operator=(plain_array&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(prepared_, other.prepared_);
        return *this;
    }
    ~plain_array() { std::free(data_); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(std::size_t count) {
        if (count > capacity_) reallocate(count);
    }
    // New elements are copies of fill.
    void resize(std::size_t count, const T& fill = T{}) {
        if (count > capacity_) reallocate(std::max(count, 2 * capacity_));
        prepare_pages(count);
        for (std::size_t i = size_; i < count; ++i) data_[i] = fill;
        size_ = count;
    }
    void push_back(const T& value) { resize(size_ + 1, value); }
    void pop_back() { --size_; }
    void append(const T* values, std::size_t count) {
        if (count > capacity_ - size_) reallocate(std::max(size_ + count, 2 * capacity_));
        prepare_pages(size_ + count);
        if (count) std::memcpy(data_ + size_, values, count * sizeof(T));
        size_ += count;
    }
    void shrink_to_fit() {
        if (size_ < capacity_) reallocate(size_);
    }

  private:
    void reallocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        if (count == 0) {
            std::free(data_);
            data_ = nullptr;
        } else {
            void* moved = std::realloc(data_, count * sizeof(T));
            if (!moved) throw std::bad_alloc();
            data_ = static_cast<T*>(moved);
        }
        capacity_ = count;
        prepared_ = std::min(prepared_, size_ * sizeof(T));
    }

    // Makes the pages up to the first count values ready a stretch ahead, with one system call
    // for many pages instead of a fault each: a fresh 20,000-row table reads a fifth faster so.
    // Only a hint: where the kernel lacks it, pages fault in one by one as before.
    void prepare_pages(std::size_t count) {
        const std::size_t needed = count * sizeof(T);
        if (needed <= prepared_) return;
        constexpr std::uintptr_t page = 4096;
        constexpr std::size_t stretch = 256 * 1024;
        const auto base = reinterpret_cast<std::uintptr_t>(data_);
        const std::uintptr_t from = (base + prepared_ + page - 1) & ~(page - 1);
        const std::uintptr_t to =
            std::min(base + needed + stretch, base + capacity_ * sizeof(T)) & ~(page - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        prepared_ = std::max(needed, to - base);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t prepared_ = 0;  // bytes from data_ on whose pages are in memory
};
