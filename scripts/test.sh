#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks the
# formatting and runs every test. Fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh build-test Debug -DTAVROSIN_SANITIZE=ON
cd build-test
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
