#!/usr/bin/env bash
# Runs a command on an X server of its own, and ends the server before returning the command's
# exit code. Xvfb picks a free display itself (-displayfd), so tests started together or back to
# back, here or in another build on the same machine, never share one or catch one still ending;
# -noreset keeps the server as it is while the programs under test come and go.
# The cookies stay in the working directory (the build tree), out of reach of /tmp cleaners.
# usage: on_xvfb.sh COMMAND ARGS...
set -euo pipefail
session=$(mktemp -d "$PWD/xvfb_session.XXXXXX")
server=
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$session"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server takes every cookie in its file whatever display it names; clients look it up by
# the display, known once the server runs.
cookie=$(mcookie)
: >"$session/server_auth"
: >"$session/client_auth"
: >"$session/display"  # read before the server's shell has opened it, it is empty, not missing
xauth -q -f "$session/server_auth" add :0 . "$cookie"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 -auth "$session/server_auth" \
    3>"$session/display" >"$session/server_log" 2>&1 &
server=$!
display=
for _ in $(seq 600); do  # the number comes once the server takes connections
    IFS= read -r display <"$session/display" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$session/server_log" >&2
    exit 1
fi
xauth -q -f "$session/client_auth" add ":$display" . "$cookie"

code=0
DISPLAY=:$display XAUTHORITY=$session/client_auth "$@" || code=$?
if [ "$code" -ne 0 ] && [ -s "$session/server_log" ]; then
    echo "--- Xvfb :$display said:" >&2
    tail -n 20 "$session/server_log" >&2
fi
exit "$code"
