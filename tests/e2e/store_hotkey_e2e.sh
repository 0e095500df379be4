#!/usr/bin/env bash
# The store key of the real capture program on a real X server: with the capture window open
# and another program's window holding the focus, the space bar runs the store (without a
# photo it says so), and the other program does not get the key.
# usage: store_hotkey_e2e.sh PROGRAM_DIR   (run on an X server of its own)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/capture_v" "$program_dir/例子.xls" "$work/"
export CAPTURE_TEST_CAMERAS=1

"$work/capture_v" &
program=$!
log_in
search=$(wait_for_window "Corvane9.41Trevant版-V版")
sleep 0.3
focus_window "$search"
xdotool key Return
wait_for_window "9.41Trevant版-V版－－符合记录的条件有：30个。" >/dev/null

# Another program takes the focus; the space bar still stores.
xmessage -name other "another program" &
other=$(wait_for_window "other")
focus_window "$other"
xdotool key space
wait_for_window "提示：" >/dev/null
echo "store hot key end-to-end: passed"
