/*
 * Hands the command line to settings_main and returns its exit status.
 */
#include "settings/settings_main.h"

int main(int argc, char** argv) { return settings_main(argc, argv); }
