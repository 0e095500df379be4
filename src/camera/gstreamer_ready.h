#pragma once
// GStreamer started once for the program; false when it cannot start.

bool gstreamer_ready();
