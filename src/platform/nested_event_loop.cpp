#include "platform/nested_event_loop.h"

#include <QCoreApplication>
#include <utility>
#include <vector>

namespace {

int depth = 0;
std::vector<std::function<void()>> waiting;

}  // namespace

nested_event_loop::nested_event_loop() { ++depth; }

nested_event_loop::~nested_event_loop() {
    if (--depth > 0) return;
    // An action may open a loop of its own; what it asks for then waits for that one.
    std::vector<std::function<void()>> due;
    due.swap(waiting);
    for (const auto& action : due) action();
}

bool nested_event_loop::running() { return depth > 0; }

void nested_event_loop::after_last(std::function<void()> action) {
    if (depth == 0)
        action();
    else
        waiting.push_back(std::move(action));
}

void run_pending_events() {
    const nested_event_loop loop;
    QCoreApplication::processEvents();
}
