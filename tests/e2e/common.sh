# Shared by the end-to-end scripts: waiting for windows by their exact titles.

wait_for_window() {  # title -> window id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "no window titled $1" >&2
    return 1
}

focus_window() {  # window id: without a window manager activation may fail, focus does not
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

wait_gone() {  # title
    for _ in $(seq 150); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window titled $1 stayed" >&2
    return 1
}

until_window() {  # title command... : runs the command (a click) until the window shows
    local title=$1
    shift
    for _ in 1 2 3 4 5; do
        "$@"
        for _ in $(seq 30); do
            xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && return 0
            sleep 0.1
        done
    done
    echo "no window titled $title after five tries" >&2
    return 1
}
