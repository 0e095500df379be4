#include "platform/program_start.h"

#include <malloc.h>
#include <signal.h>

namespace {

// A write beyond the file-size limit (ulimit -f) then fails with an error, which is reported as a
// full disk is, instead of ending the program in the middle of it.
void ignore_file_size_signal() { signal(SIGXFSZ, SIG_IGN); }

// Frames are megabytes each and come and go with every opening, camera switch and grab, often on
// GStreamer's streaming threads. Left to itself, glibc raises its mapping threshold to the size of
// the first frame freed; later frames then land in the heaps of those threads, which keep the
// space once the frames are freed, and the program grows by tens of megabytes over a day's
// openings. Blocks of a frame's size are mapped for themselves instead, and given back when freed.
void give_frames_back_when_freed() {
    constexpr int frame_block = 2 << 20;
    mallopt(M_MMAP_THRESHOLD, frame_block);
    // What glibc itself would pair with that threshold: freed space under it stays for reuse.
    mallopt(M_TRIM_THRESHOLD, 2 * frame_block);
}

}  // namespace

void apply_program_wide_settings() {
    ignore_file_size_signal();
    give_frames_back_when_freed();
}
