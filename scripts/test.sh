#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks the
# formatting and runs every test, a second time under a German locale. Fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh build-test Debug -DTAVROSIN_SANITIZE=ON
cd build-test
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# Qt takes the process locale from the environment; numbers, file names and configuration values
# must come out the same under one that writes a decimal comma.
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 ctest --output-on-failure --parallel "$(nproc)" --timeout 600
