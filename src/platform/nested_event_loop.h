#pragma once
// Our own nested event loops: pending events run inside a handler, a message box, a dialog. While
// one runs, the handler around it still has lines to run on its window, so windows hold their
// close (widgets/deferred_close.h) until the last of these loops has ended.

#include <functional>

class nested_event_loop {
  public:
    nested_event_loop();
    ~nested_event_loop();
    nested_event_loop(const nested_event_loop&) = delete;
    nested_event_loop& operator=(const nested_event_loop&) = delete;

    static bool running();
    // Runs the action once no loop of ours runs any more: at once when none runs.
    static void after_last(std::function<void()> action);
};

// Lets the pending window events run, as a nested loop of ours.
void run_pending_events();
