/*
 * Starts GStreamer on the first call and caches the outcome, so a failed start is logged only once
 * and is never retried.
 */
#include "camera/gstreamer_ready.h"

#include <gst/gst.h>

#include "camera/camera_log.h"

Q_LOGGING_CATEGORY(camera_log, "tavrosin.camera")

bool gstreamer_ready() {
    static const bool ready = [] {
        GError* error = nullptr;
        if (gst_init_check(nullptr, nullptr, &error)) return true;
        qCCritical(camera_log) << "GStreamer does not start:" << (error ? error->message : "");
        if (error) g_error_free(error);
        return false;
    }();
    return ready;
}
