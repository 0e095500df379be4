#!/usr/bin/env bash
# The test command's suite runner (scripts/run_suite.sh) on a small project of one ordinary and
# one end-to-end test, each noting the decimal point its process writes numbers with: a pass asked
# for in a locale runs only where that locale is in effect.
# usage: run_suite_test.sh RUN_SUITE_SCRIPT
set -uo pipefail
run_suite=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<SCRIPT
cmake_minimum_required(VERSION 3.20)
project(suite NONE)
enable_testing()
foreach(name ordinary e2e)
  add_test(NAME \${name} COMMAND sh -c "/usr/bin/printf '%.1f' 1 >$work/\${name}.seen")
endforeach()
set_tests_properties(e2e PROPERTIES LABELS e2e)
SCRIPT
cmake -S "$work" -B "$work/build" >/dev/null || exit 1

failures=0
# suite EXPECTED SEEN LOCALE [DECIMAL_POINT]: the run passes or fails, and each test saw "1" + SEEN
# + "0" ("-" when it must not have run).
suite() {
    local expected=$1 seen=$2 got=pass name
    rm -f "$work"/*.seen
    LC_ALL=$3 LANG=$3 bash "$run_suite" "$work/build" "${@:4}" >"$work/said" 2>&1 || got=fail
    for name in ordinary e2e; do
        local saw=-
        [ -f "$work/$name.seen" ] && saw=$(cat "$work/$name.seen")
        [ "$seen" = - ] || [ "$saw" = "1${seen}0" ] || got="$got, $name saw $saw"
        [ "$seen" != - ] || [ "$saw" = - ] || got="$got, $name ran"
    done
    if [ "$got" != "$expected" ]; then
        echo "FAILED: in $3 ${4:-}: the run was $got, not $expected; it said:"
        cat "$work/said"
        failures=$((failures + 1))
    fi
}

suite pass . C.UTF-8
suite fail - xx_XX.UTF-8 ,  # no such locale: the suite would run in "C"
suite fail - C.UTF-8 ,      # in effect, but with another point
if locale -a 2>/dev/null | grep -qx de_DE.utf8; then
    suite pass , de_DE.UTF-8 ,
else
    echo "de_DE.UTF-8 is not generated here (scripts/setup.sh generates it): its case is skipped"
fi

[ "$failures" -eq 0 ] && echo "the suite runner: passed"
