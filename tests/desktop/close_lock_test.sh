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

. "$(dirname "$0")/x_display.sh"
start_test "qm-close-lock"
copy_program_disk
fail() {
    echo "FAIL: $*"
    exit 1
}

export QUILLMERE_SYSTEM_SETTINGS="$dir/none.conf" SDL_AUDIODRIVER=dummy
mkdir -p "$dir/a"

start_display 1280 1024

start_openbox

# Starts the program with the options given and waits until its window has
# the keyboard; $qm is its process.
start() {
    "$bin" --window --program-dir "$program_dir" --drive "A=$dir/a" "$@" 1 >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
    qm=$!
    pids="$qm $pids"
    await_window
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
alt_f4
if ended; then fail "the locked program ended when its window was closed (status $status)"; fi
xdotool search --name '^Quillmere - Farm$' >/dev/null || fail "the locked program's window is gone"
# The system may still end it.
kill -TERM "$qm"
ended || fail "the locked program did not end on SIGTERM"

start
alt_f4
ended || fail "the program did not end when its window was closed"
[ "$status" = 0 ] || fail "the closed program ended with status $status"
echo "the window's close is refused only while the lock is on"
