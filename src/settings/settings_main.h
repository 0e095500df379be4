#pragma once
// The settings program's entry.

int settings_main(int argc, char** argv);
