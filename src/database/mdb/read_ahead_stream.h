#pragma once
// A read-only stdio stream over an open file that reads it in blocks of 64 KiB with pread and
// serves reads and seeks from the few blocks in hand. libmdb reads a database page by page with a
// seek to the end, a seek to the page and a read, three system calls for every 4 KiB; through
// this stream a table's pages take a call for every sixteen.

#include <cstdint>
#include <cstdio>

// Takes over descriptor (closed with the stream); size: the file's length when it was checked,
// which stays its length for the stream. nullptr when the stream cannot be made (the descriptor
// is then closed).
FILE* open_read_ahead_stream(int descriptor, std::uint64_t size);
