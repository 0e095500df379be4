#pragma once
// Settings that hold for the whole process, made once at the start of each program (and of each
// test program, which opens the same windows and pipelines).

void apply_program_wide_settings();
