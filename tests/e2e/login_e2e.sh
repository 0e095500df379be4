#!/usr/bin/env bash
# The capture program as an operator meets it, on a real X server: the login window comes up,
# writes the default configuration, Enter in the password box opens the search window and ends
# the login window, and the search box takes no query from that Enter; cancel ends the program with exit code 0; so does a missing database, after
# its message.
# usage: login_e2e.sh PROGRAM_DIR   (run under tests/support/on_xvfb.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/capture_v" "$program_dir/例子.xls" "$work/"
export CAPTURE_TEST_CAMERAS=1  # the capture window opens on a test pattern, not the no-device messages


# Log in with Enter in the password box.
"$work/capture_v" &
program=$!
login=$(wait_for_window "请输入帐号及密码!")
focus_window "$login"
wait_for_file "$work/tavrosin.ini" ||
    { echo "the default configuration was not written" >&2; exit 1; }
xdotool key --window "$login" Tab Return   # from the account box to the password box, then Enter
wait_for_window "Corvane9.41Trevant版-V版" >/dev/null
sleep 0.3
if xdotool search --onlyvisible --name "^请输入帐号及密码!\$" >/dev/null 2>&1; then
    echo "the login window is still there after the login" >&2
    exit 1
fi
kill "$program"
wait "$program" || true

# Enter held for a moment in the password box logs in; its release, and its repeats, come up in
# the search box and must not run the query. A fresh Enter there does.
"$work/capture_v" &
program=$!
login=$(wait_for_window "请输入帐号及密码!")
focus_window "$login"
xdotool key --window "$login" Tab
xdotool keydown Return
search=$(wait_for_window "Corvane9.41Trevant版-V版")
sleep 0.6
xdotool keyup Return
sleep 0.5
if xdotool search --onlyvisible --name "^9.41Trevant版-V版－－符合记录的条件有：.*个。\$" >/dev/null 2>&1; then
    echo "the Enter that logged in opened the capture window" >&2
    exit 1
fi
focus_window "$search"
xdotool key Return
wait_for_window "9.41Trevant版-V版－－符合记录的条件有：30个。" >/dev/null
kill "$program"
wait "$program" || true

# Cancel ends the program with exit code 0.
"$work/capture_v" &
program=$!
login=$(wait_for_window "请输入帐号及密码!")
focus_window "$login"
xdotool key --window "$login" Tab Tab Tab space   # account, password, 登陆, 取消
code=0
wait_ended "$program" || code=$?
[ "$code" -eq 0 ] || { echo "exit code $code after cancel" >&2; exit 1; }
# A configuration whose database is gone: the message, then the end with exit code 0.
sed -i 's/^dbname=.*/dbname=gone.xls\r/' "$work/tavrosin.ini"
"$work/capture_v" &
program=$!
log_in
message=$(wait_for_window "严重错误！")
focus_window "$message"
xdotool key Return
code=0
wait_ended "$program" || code=$?
[ "$code" -eq 0 ] || { echo "exit code $code after the missing database" >&2; exit 1; }
echo "login end-to-end: passed"
