/*
 * Gives libmdb a stdio FILE whose reads and seeks go through a small cache of 64 KiB blocks over a
 * file descriptor. open_read_ahead_stream hands a read_ahead to fopencookie with three callbacks.
 * seek_to only moves the position, and read_bytes copies from the block holding it, loading that
 * block with pread when no cached block does. close_stream deletes the read_ahead, whose
 * destructor closes the descriptor. The length fixed at opening bounds every read, and the block
 * used longest ago is the one reloaded.
 */
#include "database/mdb/read_ahead_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::size_t block_size = 64 * 1024;
// A table's data pages are read in turn with its definition and usage map pages, which lie
// elsewhere: a few blocks keep both at hand.
constexpr std::size_t block_count = 4;

// last_used is a stamp from the stream's reads counter, so the smallest stamp marks the block used
// longest ago.
struct block {
    std::uint64_t start = 0;
    std::size_t length = 0;
    std::uint64_t last_used = 0;  // 0: never loaded
    char bytes[block_size];
};

struct read_ahead {
    read_ahead(int descriptor, std::uint64_t size) : descriptor(descriptor), size(size) {}
    ~read_ahead() { ::close(descriptor); }
    read_ahead(const read_ahead&) = delete;
    read_ahead& operator=(const read_ahead&) = delete;

    int descriptor;
    std::uint64_t size;
    std::uint64_t position = 0;
    std::uint64_t reads = 0;
    block blocks[block_count];  // their bytes untouched until loaded

    // The block holding position, loaded when none does; null when the file cannot be read.
    block* block_at_position() {
        block* oldest = &blocks[0];
        for (block& candidate : blocks) {
            // A block counts only when loaded, since an unloaded one may keep a stale start and
            // length.
            if (candidate.last_used && position >= candidate.start &&
                position < candidate.start + candidate.length) {
                candidate.last_used = ++reads;
                return &candidate;
            }
            // Unloaded blocks carry stamp 0, so they are taken before any loaded one.
            if (candidate.last_used < oldest->last_used) oldest = &candidate;
        }
        block& loaded = *oldest;
        // Blocks start at multiples of 64 KiB: position 70,000 loads the block from 65,536.
        loaded.start = position / block_size * block_size;
        loaded.length = 0;
        // The block is marked unloaded during the read, so a failed pread leaves no block claiming
        // bytes it does not hold.
        loaded.last_used = 0;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_size, size - loaded.start));
        while (loaded.length < wanted) {
            const ssize_t got =
                ::pread(descriptor, loaded.bytes + loaded.length, wanted - loaded.length,
                        static_cast<off_t>(loaded.start + loaded.length));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return nullptr;
            if (got == 0) break;  // the file shrank since it was checked
            loaded.length += static_cast<std::size_t>(got);
        }
        loaded.last_used = ++reads;
        return &loaded;
    }
};

ssize_t read_bytes(void* cookie, char* into, std::size_t count) {
    auto& stream = *static_cast<read_ahead*>(cookie);
    std::size_t copied = 0;
    while (copied < count && stream.position < stream.size) {
        const block* at = stream.block_at_position();
        // An error after some bytes were copied returns those bytes, and the next read tries the
        // block again.
        if (!at) return copied ? static_cast<ssize_t>(copied) : -1;
        const std::size_t offset = static_cast<std::size_t>(stream.position - at->start);
        // A block cut short by a shrunken file ends the read early with the bytes copied so far.
        if (offset >= at->length) break;
        const std::size_t taken = std::min(count - copied, at->length - offset);
        std::memcpy(into + copied, at->bytes + offset, taken);
        copied += taken;
        stream.position += taken;
    }
    return static_cast<ssize_t>(copied);
}

int seek_to(void* cookie, off64_t* offset, int whence) {
    auto& stream = *static_cast<read_ahead*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off64_t>(stream.position);
    if (whence == SEEK_END) base = static_cast<off64_t>(stream.size);
    off64_t moved = 0;
    // SEEK_SET counts from 0. A position past the end is allowed, and reads there give 0 bytes.
    if (__builtin_add_overflow(base, *offset, &moved) || moved < 0) {
        errno = EINVAL;
        return -1;
    }
    stream.position = static_cast<std::uint64_t>(moved);
    *offset = static_cast<off64_t>(stream.position);
    return 0;
}

int close_stream(void* cookie) {
    delete static_cast<read_ahead*>(cookie);
    return 0;
}

}  // namespace

FILE* open_read_ahead_stream(int descriptor, std::uint64_t size) {
    auto* stream = new (std::nothrow) read_ahead(descriptor, size);
    // No read_ahead took the descriptor, so it is closed here; below, deleting the stream closes
    // it through the destructor.
    if (!stream) {
        ::close(descriptor);
        return nullptr;
    }
    FILE* opened = fopencookie(stream, "rb", {read_bytes, nullptr, seek_to, close_stream});
    if (!opened) {
        delete stream;
        return nullptr;
    }
    return opened;
}
