#include "camera/gstreamer_ready.h"

#include <gst/gst.h>
#include <malloc.h>

#include "camera/camera_log.h"

Q_LOGGING_CATEGORY(camera_log, "tavrosin.camera")

namespace {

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

bool gstreamer_ready() {
    static const bool ready = [] {
        give_frames_back_when_freed();
        GError* error = nullptr;
        if (gst_init_check(nullptr, nullptr, &error)) return true;
        qCCritical(camera_log) << "GStreamer does not start:" << (error ? error->message : "");
        if (error) g_error_free(error);
        return false;
    }();
    return ready;
}
