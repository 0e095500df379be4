#!/usr/bin/env bash
# The search window's configure button on a real X server: it runs the settings program from the
# program folder and waits; after it the operator reloads (the creation runs again: the capture
# control is deployed afresh) or declines, which ends the program with exit code 0.
# usage: configure_e2e.sh PROGRAM_DIR   (run under tests/support/on_xvfb.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/capture_v" "$program_dir/设置" "$program_dir/例子.xls" "$work/"
export TMPDIR=$work XDG_CONFIG_HOME=$work/config

# Without a window manager the windows sit at their own positions: the search window's client
# area at (50, 50), the settings window's too. A repeated click must not land on the window the
# first one opened: each clicks only while its window is the one at that place.
click_configure() {
    [ -z "$(shown_window "tavrosin.ini设置程序")" ] || return 0
    xdotool mousemove 440 356 click 1
}
click_settings_cancel() {
    [ -n "$(shown_window "tavrosin.ini设置程序")" ] || return 0
    xdotool mousemove 183 63 click 1   # the second tab
    sleep 0.5
    xdotool mousemove 502 551 click 1  # 取消
}

"$work/capture_v" &
program=$!
log_in
wait_for_window "Corvane9.41Trevant版-V版" >/dev/null
[ -f "$work/mereth.txt" ] || { echo "the capture control was not deployed" >&2; exit 1; }

# Configure, then reload.
# A click can come before a window just shown takes input on a busy machine: clicks are repeated
# until the window they open is there.
until_window "tavrosin.ini设置程序" click_configure
rm "$work/mereth.txt"
until_window "友情提醒：" click_settings_cancel
question=$(wait_for_window "友情提醒：")
focus_window "$question"
xdotool key Return   # 是
wait_gone "友情提醒："
wait_for_file "$work/mereth.txt" ||
    { echo "no reload: the capture control was not deployed again" >&2; exit 1; }
wait_for_window "Corvane9.41Trevant版-V版" >/dev/null

# Configure, then decline: the program ends.
until_window "tavrosin.ini设置程序" click_configure
until_window "友情提醒：" click_settings_cancel
question=$(wait_for_window "友情提醒：")
focus_window "$question"
xdotool key Escape   # 否
code=0
wait_ended "$program" || code=$?
[ "$code" -eq 0 ] || { echo "exit code $code after declining the reload" >&2; exit 1; }
echo "configure end-to-end: passed"
