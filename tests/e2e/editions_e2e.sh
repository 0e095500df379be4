#!/usr/bin/env bash
# The two editions on one machine, one after the other and side by side: each writes its own
# capture control file to the temporary folder and registers it under its own class, and each
# capture window finds its devices through its own record.
# usage: editions_e2e.sh PROGRAM_DIR   (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/capture_v" "$program_dir/capture_a" "$program_dir/例子.xls" "$work/"
mkdir "$work/tmp"
export TMPDIR=$work/tmp XDG_CONFIG_HOME=$work/config CAPTURE_TEST_CAMERAS=1
registry=$work/config/tavrosin/controls.ini
v_record="{912FB007-DD9A-11D3-BD8D-DAAFCB8D9378}=$work/tmp/mereth.txt"
a_record="{D9975692-7D73-485D-9285-8BA12409B8D1}=$work/tmp/merethavcap.txt"

log_in_to() {  # edition letter -> the search window's id, once logged in
    local login
    log_in
    wait_for_window "Corvane9.41Trevant版-$1版"
}

registered() {  # record -> whether the registry holds it
    tr -d '\r' <"$registry" | grep -qxF "$1"
}

# One after the other.
"$work/capture_v" &
v=$!
log_in_to V >/dev/null
registered "$v_record" || { echo "capture_v did not register mereth.txt" >&2; exit 1; }
kill "$v"
wait "$v" || true
"$work/capture_a" &
a=$!
log_in_to A >/dev/null
registered "$a_record" || { echo "capture_a did not register merethavcap.txt" >&2; exit 1; }
registered "$v_record" || { echo "capture_a touched capture_v's record" >&2; exit 1; }
cmp -s "$work/tmp/mereth.txt" "$work/tmp/merethavcap.txt" &&
    { echo "both editions wrote the same control file" >&2; exit 1; }
kill "$a"
wait "$a" || true

# Side by side, each with its capture window open on the test pattern.
rm -rf "$work/config" "$work/tmp"/*
"$work/capture_v" &
v_search=$(log_in_to V)
"$work/capture_a" &
a_search=$(log_in_to A)
registered "$v_record" && registered "$a_record" ||
    { echo "the editions side by side do not both hold their records" >&2; exit 1; }
focus_window "$v_search"
xdotool key --window "$v_search" Return
wait_for_window "9.41Trevant版-V版－－符合记录的条件有：30个。" >/dev/null
# The A edition's window finds its store key, the space bar, held by the V edition's: it says so
# once, then opens on its own device.
focus_window "$a_search"
xdotool key --window "$a_search" Return
wait_for_window "友情提醒！" >/dev/null
sleep 0.3
xdotool key Return
wait_for_window "9.41Trevant版-A版－－符合记录的条件有：30个。" >/dev/null
sleep 1
if xdotool search --onlyvisible --name "^友情提醒！\$" >/dev/null 2>&1; then
    echo "a capture window found no device" >&2
    exit 1
fi
echo "editions end-to-end: passed"
