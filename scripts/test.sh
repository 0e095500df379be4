#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks the
# formatting, builds and briefly runs the fuzz targets and runs every test, a second time under a
# German locale. Fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh build-test Debug -DTAVROSIN_SANITIZE=ON
# Every fuzz target builds (with clang, into build-fuzz) and runs a few seconds.
for fuzz_target in fuzz/*_fuzz.cpp; do
    bash scripts/fuzz.sh "$(basename "$fuzz_target" _fuzz.cpp)" 5 -verbosity=0
done
bash scripts/run_suite.sh build-test
# Qt takes the process locale from the environment; numbers, file names and configuration values
# must come out the same under one that writes a decimal comma. The pass runs in a shell of its
# own: this one started before the set-up generated the locale, and a process that has looked for
# a locale once does not see one generated later.
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 bash scripts/run_suite.sh build-test ,
