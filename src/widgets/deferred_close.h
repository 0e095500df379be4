#pragma once
// A window closed while a nested loop of ours runs (nested_event_loop.h) closes once the last of
// them has ended, so the handler that ran it never finds its window gone; the close is not lost.

class QDialog;
class QWidget;

void defer_close_during_nested_loops(QWidget& window);
// Forgets the close the window holds, for a handler whose operator has since chosen to go on.
void drop_held_close(QWidget& window);
// The dialog's exec(), as a nested loop of ours.
int run_modal_dialog(QDialog& dialog);
