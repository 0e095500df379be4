/*
 * Hands the command line to capture_main with v_edition, passing open_capture_window along.
 */
#include "capture/core/capture_main.h"
#include "capture/window/capture_window.h"

int main(int argc, char** argv) { return capture_main(argc, argv, v_edition, open_capture_window); }
