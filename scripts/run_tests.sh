# Sourced by test.sh: runs ctest in the current build folder and decides whether the run passed.
# A failed test fails the run, with one exception: LeakSanitizer's tracer now and then crashes at
# the exit of a program with many threads (a known fault of the sanitizer, not a leak: it says
# "LeakSanitizer has encountered a fatal error"). A test that failed only so runs once more.
# Anything else that makes ctest fail (no tests found, a broken test list, ctest itself killed)
# fails the run too.

sanitizer_fault='LeakSanitizer has encountered a fatal error'
ctest_logs=Testing/Temporary

# Whether the output of the named test in the last run shows the sanitizer's fault.
shows_sanitizer_fault() {  # test name
    awk -v name="$1" -v fault="$sanitizer_fault" '
        /^[0-9]+\/[0-9]+ Testing: / { on = substr($0, index($0, "Testing: ") + 9) == name }
        on && index($0, fault) { found = 1 }
        index($0, "\"" name "\" end time:") == 1 { on = 0 }
        END { exit !found }' "$ctest_logs/LastTest.log"
}

run_ctest() {
    ctest --output-on-failure --no-tests=error --timeout 600 "$@"
}

run_tests() {  # ctest options
    # An earlier run's logs say nothing about this one.
    rm -f "$ctest_logs/LastTestsFailed.log" "$ctest_logs/LastTest.log"
    run_ctest "$@" && return 0
    local failed=() name
    if [ -f "$ctest_logs/LastTestsFailed.log" ]; then
        mapfile -t failed < <(cut -d: -f2- "$ctest_logs/LastTestsFailed.log")
    fi
    if [ "${#failed[@]}" -eq 0 ]; then
        echo "ctest failed without naming a failed test" >&2
        return 1
    fi
    for name in "${failed[@]}"; do
        if ! shows_sanitizer_fault "$name"; then
            echo "$name failed" >&2
            return 1
        fi
    done
    echo "only LeakSanitizer's tracer crashed (${failed[*]}): once more" >&2
    run_ctest "$@" --rerun-failed
}
