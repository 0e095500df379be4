#!/usr/bin/env bash
# The test command's verdict (scripts/run_tests.sh) on real ctest runs of a small project whose
# two tests pass, fail, crash in LeakSanitizer's tracer, or kill ctest itself.
# usage: run_tests_test.sh RUN_TESTS_SCRIPT
set -uo pipefail
library=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/outcomes"

# A test does what the next line of outcomes/NAME says, one line a run (pass when none is left):
# pass, fail, sanitizer (the tracer's crash at exit) or kill (ctest is killed, as by the OOM killer).
cat >"$work/outcome.sh" <<'SCRIPT'
file=$OUTCOMES/$1
outcome=$(head -n 1 "$file")
sed -i 1d "$file"
case $outcome in
    fail) echo "expected 1, got 2"; exit 1 ;;
    sanitizer) echo "==4242==LeakSanitizer has encountered a fatal error."; exit 1 ;;
    kill) kill -TERM "$PPID"; sleep 10 ;;
esac
SCRIPT
cat >"$work/CMakeLists.txt" <<SCRIPT
cmake_minimum_required(VERSION 3.20)
project(verdict NONE)
enable_testing()
foreach(name first second)
  add_test(NAME \${name} COMMAND sh $work/outcome.sh \${name})
  set_tests_properties(\${name} PROPERTIES ENVIRONMENT OUTCOMES=$work/outcomes)
endforeach()
SCRIPT
cmake -S "$work" -B "$work/build" >/dev/null || exit 1

failures=0
# verdict EXPECTED DESCRIPTION FIRST SECOND [ctest options]: the outcomes of each test's runs, as
# words; EXPECTED is pass or fail.
verdict() {
    local expected=$1 description=$2 got=pass
    # shellcheck disable=SC2086  # one word a run
    printf '%s\n' $3 >"$work/outcomes/first"
    # shellcheck disable=SC2086
    printf '%s\n' $4 >"$work/outcomes/second"
    # shellcheck source=/dev/null
    (cd "$work/build" && source "$library" && run_tests "${@:5}") >"$work/said" 2>&1 || got=fail
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $description: the run was judged $got, not $expected; it said:"
        cat "$work/said"
        failures=$((failures + 1))
    fi
}

verdict pass "every test passes" "" ""
verdict fail "ctest killed before it names a failed test" "kill" ""
verdict fail "a failed test" fail ""
verdict pass "the tracer's crash, then a pass" "sanitizer pass" ""
verdict fail "the tracer's crash twice" "sanitizer sanitizer" ""
verdict fail "the tracer's crash beside a failed test" "sanitizer pass" "fail"
verdict fail "no test found" "" "" --label-regex no_such_label

[ "$failures" -eq 0 ] && echo "the test command's verdicts: passed"
