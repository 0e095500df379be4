# Shared by the end-to-end scripts: waiting for windows by their exact titles, for files and for
# programs to end, logging in, and saying what the screen held when a wait fails. Every wait
# gives up after E2E_TIMEOUT seconds: long, since a sanitized build on a busy machine starts
# slowly, and a wait that succeeds returns at once.
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
# A step that fails without a word of its own still says which it was.
trap 'e2e_status=$?; echo "${0##*/}: line $LINENO: \"$BASH_COMMAND\" failed ($e2e_status)" >&2' ERR

shown_window() {  # title -> the id of a mapped window with that exact title, if any
    { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | head -n 1
}

describe_screen() {  # to stderr: the windows, the keyboard focus, the programs still running
    local id mark focus mapped
    focus=$(xdotool getwindowfocus 2>/dev/null) || true
    mapped=" $(xdotool search --onlyvisible --name . 2>/dev/null | tr '\n' ' ')"
    echo "--- windows on $DISPLAY (* mapped, > focused):" >&2
    for id in $(xdotool search --name . 2>/dev/null); do
        mark=" "
        [[ "$mapped" == *" $id "* ]] && mark="*"
        [ "$id" = "$focus" ] && mark="$mark>"
        echo "  $mark $id $(xdotool getwindowname "$id" 2>/dev/null)" >&2
    done
    echo "--- programs of this script still running:" >&2
    ps -o pid=,stat=,etime=,args= --ppid $$ >&2 || true
    local child
    for child in $(ps -o pid= --ppid $$); do ps -o pid=,stat=,etime=,args= --ppid "$child" >&2; done
}

wait_for_window() {  # title -> window id
    local id deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        id=$(shown_window "$1")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "no window titled $1 after $E2E_TIMEOUT s" >&2
    describe_screen
    return 1
}

# Without a window manager activation fails; focus is set directly, once the window is mapped
# (it cannot take the focus before), and checked: keys typed go to the focused window.
focus_window() {  # window id
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        xdotool windowfocus "$1" 2>/dev/null || true
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "window $1 did not take the focus" >&2
    describe_screen
    return 1
}

wait_gone() {  # title
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ -n "$(shown_window "$1")" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "the window titled $1 stayed" >&2
            describe_screen
            return 1
        fi
        sleep 0.1
    done
}

until_window() {  # title command... : runs the command (a click) until the window shows
    local title=$1 deadline
    shift
    for _ in 1 2 3 4 5; do
        "$@"
        deadline=$((SECONDS + 5))
        while [ "$SECONDS" -lt "$deadline" ]; do
            [ -n "$(shown_window "$title")" ] && return 0
            sleep 0.1
        done
    done
    echo "no window titled $title after five tries" >&2
    describe_screen
    return 1
}

wait_for_file() {  # path: a program writes it after what the script waits for
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ -e "$1" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "no $1 after $E2E_TIMEOUT s" >&2
            describe_screen
            return 1
        fi
        sleep 0.1
    done
}

wait_ended() {  # pid of a background program -> its exit code, or 124 when it keeps running
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$1" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "program $1 still running after $E2E_TIMEOUT s" >&2
            describe_screen
            return 124
        fi
        sleep 0.1
    done
    wait "$1"
}

# Logs in on the default account: the boxes come filled, Tab goes to the password box and Enter
# logs in. login holds the login window afterwards.
log_in() {
    login=$(wait_for_window "请输入帐号及密码!")
    focus_window "$login"
    xdotool key --window "$login" Tab Return
}
