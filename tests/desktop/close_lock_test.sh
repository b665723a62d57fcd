#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The classroom lock on the window's close: under a window manager (openbox),
# Alt+F4 closes the window as a child would. With --no-quit the program
# rings the bell and runs on; without it the program ends, status 0.
#
#   close_lock_test.sh QUILLMERE PROGRAM_DIR
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
bin=$1
program_dir=$2

dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-close-lock.XXXXXX") || exit 1
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    for p in $pids; do wait "$p" 2>/dev/null; done
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
    echo "FAIL: $*"
    exit 1
}

export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" XDG_CACHE_HOME="$dir/home/cache"
export XDG_DATA_HOME="$dir/home/data" XDG_RUNTIME_DIR="$dir/home/run"
export QUILLMERE_SYSTEM_SETTINGS="$dir/none.conf" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$dir/a"
chmod 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
pids="$pids $!"
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        echo "no virtual X display could start; skipped"
        exit 77
    fi
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$dir/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

openbox --sm-disable >"$dir/wm.log" 2>&1 &
pids="$pids $!"
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "openbox did not start: $(cat "$dir/wm.log")"
    sleep 0.1
done

# Starts the program with the options given and waits until its window has
# the keyboard; $qm is its process.
start() {
    "$bin" --window --program-dir "$program_dir" --drive "A=$dir/a" "$@" 1 >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
    qm=$!
    pids="$qm $pids"
    tries=0
    while :; do
        wid=$(xdotool search --name '^Quillmere - Farm$' 2>/dev/null | head -n 1)
        if [ -n "$wid" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; then break; fi
        tries=$((tries + 1))
        kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr.txt")"
        [ $tries -gt 100 ] && fail "the window never got the keyboard"
        sleep 0.1
    done
    # The main menu is up once the program waits for a key.
    sleep 1
}

# True when the process $qm has ended within about five seconds; its
# status is then in $status.
ended() {
    tries=0
    while kill -0 "$qm" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt 50 ] && return 1
        sleep 0.1
    done
    wait "$qm"
    status=$?
    return 0
}

start --no-quit
xdotool key alt+F4
if ended; then fail "the locked program ended when its window was closed (status $status)"; fi
xdotool search --name '^Quillmere - Farm$' >/dev/null || fail "the locked program's window is gone"
# The system may still end it.
kill -TERM "$qm"
ended || fail "the locked program did not end on SIGTERM"

start
xdotool key alt+F4
ended || fail "the program did not end when its window was closed"
[ "$status" = 0 ] || fail "the closed program ended with status $status"
echo "the window's close is refused only while the lock is on"
