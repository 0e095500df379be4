#pragma once
// A growable array of plain values kept with malloc and realloc. A large one lies in pages of its
// own, which realloc moves or trims by remapping, never by copying; pages never written take no
// memory. A table of 20,000 rows otherwise copies its cells each time its vector grows.

#include <algorithm>
#include <cstddef>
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
          capacity_(std::exchange(other.capacity_, 0)) {}
    plain_array& operator=(plain_array&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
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
        for (std::size_t i = size_; i < count; ++i) data_[i] = fill;
        size_ = count;
    }
    void push_back(const T& value) { resize(size_ + 1, value); }
    void pop_back() { --size_; }
    void append(const T* values, std::size_t count) {
        if (count > capacity_ - size_) reallocate(std::max(size_ + count, 2 * capacity_));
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
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
