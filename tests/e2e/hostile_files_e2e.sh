#!/usr/bin/env bash
# Hostile files against the real programs on a real X server. A workbook whose first header cell
# carries a login section ("姓名", CR LF, "[capture_login]", CR LF, "password_hash="): the
# settings program lists its fields but never offers that one, "确定" saves what was chosen, and
# the empty password still does not log in. Then a FIFO in the configuration's place: neither
# the settings program, nor --set-login, nor the login click waits on it.
# usage: hostile_files_e2e.sh PROGRAM_DIR WRITE_HOSTILE_WORKBOOK   (run under tests/support/on_xvfb.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
write_workbook=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/capture_v" "$program_dir/设置" "$work/"
"$write_workbook" "$work/hostile.xls"
export TMPDIR=$work XDG_CONFIG_HOME=$work/config
ini_text() { iconv -f GBK -t UTF-8 "$work/tavrosin.ini"; }

# The operator sets a password; the configuration names the workbook.
printf 'vepsa\nsecret\nsecret\n' | "$work/capture_v" --set-login >/dev/null
LC_ALL=C sed -i 's/^dbname=.*/dbname=hostile.xls\r/' "$work/tavrosin.ini"

# Without a window manager the settings window's client area lies at (50, 50); its tab pages
# start 58 pixels right of it and 76 below it.
"$work/设置" &
settings=$!
window=$(wait_for_window "tavrosin.ini设置程序")
focus_window "$window"
sleep 0.5
xdotool mousemove 183 63 click 1   # the second tab: the workbook's fields are listed
sleep 0.5
xdotool mousemove 368 334 click 1  # into 组合框4 (display1)
sleep 0.2
xdotool key Down                   # its first item
sleep 0.2
xdotool mousemove 401 552 click 1  # 确定
wait_ended "$settings" || { echo "the settings program did not end after 确定" >&2; exit 1; }
ini_text | grep -q $'^display1=班级\r$' || { echo "display1 is not 班级:" >&2; ini_text >&2; exit 1; }
sections=$(ini_text | grep -c '^\[capture_login\]') || true
[ "$sections" -eq 1 ] || { echo "$sections login sections after 确定" >&2; exit 1; }

# The empty password is refused; the one set logs in.
"$work/capture_v" &
program=$!
log_in
message=$(wait_for_window "错误")
focus_window "$message"
xdotool key Return
wait_gone "错误"
focus_window "$login"
xdotool type --window "$login" secret
xdotool key --window "$login" Return
wait_for_window "Corvane9.41Trevant版-V版" >/dev/null
kill "$program"
wait "$program" || true

# A FIFO in the configuration's place.
rm "$work/tavrosin.ini"
mkfifo "$work/tavrosin.ini"
code=0
printf 'op\npw\npw\n' | timeout 20 "$work/capture_v" --set-login >/dev/null 2>"$work/said" || code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || { echo "--set-login on a FIFO: exit code $code" >&2; exit 1; }
grep -q "那里不是普通文件" "$work/said" || { cat "$work/said" >&2; exit 1; }

"$work/设置" &
settings=$!
wait_for_window "tavrosin.ini设置程序" >/dev/null
kill "$settings"
wait "$settings" || true

"$work/capture_v" 2>"$work/said" &
program=$!
log_in
wait_for_window "错误" >/dev/null
kill "$program"
wait "$program" || true
grep -q "login refused" "$work/said" || { cat "$work/said" >&2; exit 1; }
[ -p "$work/tavrosin.ini" ] || { echo "the FIFO was replaced" >&2; exit 1; }
echo "hostile files end-to-end: passed"
