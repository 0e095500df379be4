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
cd build-test

# A failed test fails the run, with one exception: LeakSanitizer's tracer now and then crashes at
# the exit of a program with many threads (a known fault of the sanitizer, not a leak: it says
# "LeakSanitizer has encountered a fatal error"). A test that failed only so runs once more.
# The tests on a real X server (label e2e) run one at a time.
sanitizer_fault='LeakSanitizer has encountered a fatal error'

# The output of one test in the last run.
test_output() {
    awk -v name="$1" '$0 ~ ("^[0-9]+/[0-9]+ Testing: " name "$") { on = 1 }
                      on { print }
                      index($0, "\"" name "\" end time:") == 1 { on = 0 }' \
        Testing/Temporary/LastTest.log
}

run_tests() {
    ctest --output-on-failure --timeout 600 "$@" && return 0
    local failed=() name
    mapfile -t failed < <(cut -d: -f2 Testing/Temporary/LastTestsFailed.log)
    for name in "${failed[@]}"; do
        if ! test_output "$name" | grep -qF "$sanitizer_fault"; then
            echo "$name failed" >&2
            return 1
        fi
    done
    echo "only LeakSanitizer's tracer crashed (${failed[*]}): once more" >&2
    ctest --output-on-failure --timeout 600 "$@" -R "^($(IFS='|'; echo "${failed[*]}"))\$"
}

run_suite() {
    run_tests --parallel "$(nproc)" --label-exclude e2e
    run_tests --label-regex e2e
}
run_suite
# Qt takes the process locale from the environment; numbers, file names and configuration values
# must come out the same under one that writes a decimal comma.
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 run_suite
