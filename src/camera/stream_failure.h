#pragma once
// The operator's text for a fault of a running stream: a device that is busy, gone, or cannot
// deliver the chosen format gets its own advice; anything else names GStreamer's reason.

#include <QString>
#include <string>

typedef struct _GError GError;

// name: the source's name; debug: GStreamer's debug text of the fault, may be null.
QString failure_text(const std::string& name, const GError* error, const char* debug);
