#!/bin/sh
# Runs a command on an X server of its own (Xvfb, 1280x1024x24); its exit code
# is the command's. The server takes a free display number itself and tells it
# (-displayfd): runs started at once never share a display, as two that pick a
# number by looking for lock files may. Only clients with this run's cookie
# get in. The server does not reset when its last client goes, so a client
# that connects while another leaves (a test and xdotool) is not turned away.
# Usage: xvfb_run.sh COMMAND [ARGUMENT...]
set -u
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
dir=$(mktemp -d) || exit 1
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
# The server takes the cookie whatever display an entry names; the client's
# entry names the display once it is known.
xauth -q -f "$dir/server" add :0 . "$cookie" 2>/dev/null || { echo "xvfb_run: xauth failed" >&2; exit 1; }
: >"$dir/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$dir/server" -screen 0 1280x1024x24 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!

# The number is written once the server takes connections. A slow machine
# only takes longer: the bound is generous.
deadline=$(($(date +%s) + 120))
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        server=
        echo "xvfb_run: Xvfb ended at its start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    [ "$(date +%s)" -lt "$deadline" ] || { echo "xvfb_run: Xvfb did not start within 120 s" >&2; exit 1; }
    sleep 0.1
done
display=:$(head -n 1 "$dir/display")
xauth -q -f "$dir/client" add "$display" . "$cookie" 2>/dev/null || { echo "xvfb_run: xauth failed" >&2; exit 1; }

DISPLAY=$display XAUTHORITY=$dir/client "$@"
status=$?
exit "$status"
