#!/bin/sh
# "-X DOC" on a real X server: the viewer opens on the welcome page in the
# chosen language, the program stays while it is open and ends with 0 when
# it is closed. Run on an X server of its own (xvfb_run.sh); arguments:
# program, the copier of the sample home.
set -u
program=$1 copy_demo_home=$2
work=$(mktemp -d)
home=$work/home
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
"$copy_demo_home" "$home" || exit 1

fail() {
    echo "FAIL: $*"
    [ -s "$work/output" ] && { echo "the program said:"; cat "$work/output"; }
    exit 1
}

# Every wait is for a condition, bounded generously: a busy machine is slow,
# never wrong.
bound=120
deadline() { echo $(($(date +%s) + bound)); }
before() { [ "$(date +%s)" -lt "$1" ]; }
alive() { kill -0 "$pid" 2>/dev/null; }

# The shown window of our program with that caption. Only our process's
# windows count, and a window that goes while xdotool looks at it (BadWindow)
# is simply not found this time.
window_of() {
    xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n 1
}

run() {
    caption=$1 folder=$2 topic=$3
    shift 3
    NUBIVANE_HOME="$home" QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/output" 2>&1 &
    pid=$!
    win=
    until_=$(deadline)
    while [ -z "$win" ]; do
        alive || fail "$* ended before its window showed"
        before "$until_" || fail "no window \"$caption\" for $* within $bound s"
        win=$(window_of "$caption")
        [ -n "$win" ] || sleep 0.2
    done
    grep -q "$topic" "$home/$folder/welcome.htm" || fail "$folder/welcome.htm lacks \"$topic\""
    alive || fail "$* ended while the viewer was open"
    # Escape closes the viewer: the window takes the focus and the key goes to
    # it as from the keyboard, press and release alike. (Sent to a named
    # window, the press goes as from the keyboard while the window has the
    # focus, the release as a message once it has closed: the key then stays
    # down on the server and repeats into the next program.) A window that
    # went while the program stays gets the key again in the one shown then.
    until_=$(deadline)
    sent=
    while alive; do
        before "$until_" || fail "$* still runs $bound s after Escape"
        if [ -z "$sent" ]; then
            [ -n "$win" ] || win=$(window_of "$caption")
            if [ -n "$win" ] && timeout 30 xdotool windowfocus --sync "$win" 2>/dev/null && xdotool key Escape 2>/dev/null; then
                sent=$win
            fi
            win=
        elif ! xdotool getwindowname "$sent" >/dev/null 2>&1; then
            sent=
        fi
        sleep 0.2
    done
    wait "$pid"
    rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "$* ended with $rc"
}

run "Nubivane-Dokumentation" doc "Hilfethema." -L 1 -X DOC
run "Nubivane-Documentation" doce "help topic." -L 2 -X DOC
echo "ok"
