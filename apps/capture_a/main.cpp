/*
 * Hands the command line to capture_main with the a_edition edition.
 */
#include "capture/core/capture_main.h"

int main(int argc, char** argv) { return capture_main(argc, argv, a_edition); }
