#pragma once
// The program's windows as a whole.

// Deletes every top-level window still there (a parent's deletion takes its children along).
void close_all_windows();
