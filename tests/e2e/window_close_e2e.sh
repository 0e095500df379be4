#!/usr/bin/env bash
# Every window of the programs closes at the first close a window manager sends (WM_DELETE_WINDOW
# from another X connection): the login, search and capture windows of both editions and the
# settings program's window. The capture window is asked right after the operator acts: nothing,
# the focus coming back, a click on an empty spot, a click on the live video (a grab).
# usage: window_close_e2e.sh PROGRAM_DIR ASK_TO_CLOSE   (run under tests/support/on_xvfb.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
ask_to_close=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/capture_v" "$program_dir/capture_a" "$program_dir/设置" "$program_dir/例子.xls" \
    "$work/"
export CAPTURE_TEST_CAMERAS=1 TAVROSIN_AUDIO_SINK=fakesink TMPDIR=$work XDG_CONFIG_HOME=$work/config

# closes_at_once TITLE [--focus]: one request, and the window is gone.
closes_at_once() {
    local id
    id=$(wait_for_window "$1")
    "$ask_to_close" "$id" ${2:-}
    wait_gone "$1"
}

for edition in V A; do
    program_file=capture_$(echo "$edition" | tr VA va)
    search_title="Corvane9.41Trevant版-${edition}版"
    capture_title="9.41Trevant版-${edition}版－－符合记录的条件有：30个。"

    "$work/$program_file" &
    program=$!
    closes_at_once "请输入帐号及密码!" --focus
    wait_ended "$program"

    "$work/$program_file" &
    program=$!
    log_in
    search=$(wait_for_window "$search_title")
    for action in nothing focus empty_spot live_video nothing focus empty_spot live_video; do
        focus_window "$search"
        xdotool key --window "$search" Return
        capture=$(wait_for_window "$capture_title")
        eval "$(xdotool getwindowgeometry --shell "$capture")"  # WIDTH and HEIGHT
        case $action in
            focus) "$ask_to_close" "$capture" --focus ;;
            empty_spot)
                xdotool mousemove --window "$capture" $((WIDTH - 4)) $((HEIGHT - 4)) click 1
                "$ask_to_close" "$capture" ;;
            live_video)
                xdotool mousemove --window "$capture" 40 120 click 1
                "$ask_to_close" "$capture" ;;
            *) "$ask_to_close" "$capture" ;;
        esac
        wait_gone "$capture_title" || { echo "$edition edition: a close after $action was lost" >&2; exit 1; }
    done
    closes_at_once "$search_title"
    wait_ended "$program"
done

"$work/设置" &
program=$!
closes_at_once "tavrosin.ini设置程序"
wait_ended "$program"
echo "window closes end-to-end: passed"
