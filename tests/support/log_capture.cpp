/*
 * For as long as a capture lives, each Qt log message is stored in a file-wide list together with
 * its category, and messages() picks one category's messages back out in order; the list is
 * emptied when a capture begins.
 */
#include "support/log_capture.h"

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <utility>

namespace {

// Messages may come from any thread (GStreamer's among them).
std::mutex kept_mutex;
std::vector<std::pair<std::string, std::string>> kept;  // category, message
QtMessageHandler previous_handler = nullptr;

void keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
    std::lock_guard lock(kept_mutex);
    // A message that has no category is stored under an empty name.
    kept.emplace_back(context.category ? context.category : "", message.toStdString());
}

}  // namespace

log_capture::log_capture() {
    {
        std::lock_guard lock(kept_mutex);
        kept.clear();
    }
    // The handler that was installed before is kept so that the destructor can put it back.
    previous_handler = qInstallMessageHandler(keep);
}

log_capture::~log_capture() { qInstallMessageHandler(previous_handler); }

std::vector<std::string> log_capture::messages(const std::string& category) const {
    std::lock_guard lock(kept_mutex);
    std::vector<std::string> found;
    for (const auto& [from, message] : kept)
        if (from == category) found.push_back(message);
    return found;
}
