#!/usr/bin/env bash
# Runs every test of a build folder, the tests on a real X server (label e2e) one at a time after
# the others. Fails when a test fails.
# usage: run_suite.sh BUILD_FOLDER [DECIMAL_POINT]
# With DECIMAL_POINT the suite runs only when the locale its environment names is in effect and
# writes numbers with that point: a locale missing from the machine would run it in "C" instead,
# unseen.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
cd "$1"
if [ -n "${2:-}" ]; then
    point=$(locale decimal_point 2>/dev/null)
    if [ "$point" != "$2" ]; then
        echo "the locale ${LC_ALL:-${LANG:-}} is not in effect (decimal point \"$point\", not" \
            "\"$2\"): is it generated?" >&2
        exit 1
    fi
fi
source "$scripts/run_tests.sh"
run_tests --parallel "$(nproc)" --label-exclude e2e
run_tests --label-regex e2e
