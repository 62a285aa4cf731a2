#!/bin/sh
# "-X DOC" on a real X server: the viewer opens on the welcome page in the
# chosen language, the program stays while it is open and ends with 0 when
# it is closed.  Run under xvfb-run; arguments: program, the copier of the sample home.
set -u
program=$1 copy_demo_home=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$copy_demo_home" "$home" || exit 1

fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

run() {
    caption=$1 folder=$2 topic=$3
    shift 3
    NUBIVANE_HOME="$home" QT_QPA_PLATFORM=xcb "$program" "$@" >/dev/null 2>&1 &
    pid=$!
    win=
    for _ in $(seq 100); do
        win=$(xdotool search --name "^$caption\$" 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || fail "$* ended before its window showed"
        sleep 0.2
    done
    [ -n "$win" ] || fail "no window \"$caption\" for $*"
    grep -q "$topic" "$home/$folder/welcome.htm" || fail "$folder/welcome.htm lacks \"$topic\""
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "$* ended while the viewer was open"
    xdotool key --window "$win" Escape
    wait "$pid"
    rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "$* ended with $rc"
}

run "Nubivane-Dokumentation" doc "Hilfethema." -L 1 -X DOC
run "Nubivane-Documentation" doce "help topic." -L 2 -X DOC
echo "ok"
