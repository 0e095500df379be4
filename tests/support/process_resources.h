#pragma once
// What the test process holds now, for tests that a closed window or stream gives back all it
// took: its open descriptors and the bytes in use on its heap.

#include <malloc.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

inline long open_descriptors() {
    namespace fs = std::filesystem;
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
}

// Freed memory that the allocator keeps for reuse, or AddressSanitizer in quarantine, does not
// count.
inline long long heap_bytes_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 usage = mallinfo2();
    return static_cast<long long>(usage.uordblks + usage.hblkhd);
#endif
}
