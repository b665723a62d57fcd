#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# No way out of the desktop window loses a picture or a book. On a virtual
# X display with openbox: the window closed with Alt+F4 and with the close
# button while a picture is unsaved (the save question, answered; asked
# again by a second close, which keeps the work), SIGTERM with a picture and
# SIGHUP with a book (kept), a close with nothing unsaved (ends at once), and
# the recovered picture loaded in a new run. Every screen and file is
# checked against the headless run of the same keys. Then the window's
# title, class and icon as xprop reads them, and its size on the display.
#
#   close_test.sh QUILLMERE PROGRAM_DIR
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
bin=$1
program_dir=$2

. "$(dirname "$0")/x_display.sh"
start_test "qm-close"
copy_program_disk
step=start
fail() { keep_and_fail "($step) $*"; }


width=1366
height=768
start_display "$width" "$height"
start_openbox

# ---- the same keys for both front ends
draw_h='Enter "s" Enter Enter "cow" Enter Enter'
draw_d='Return s Return Return c o w Return Return'
save_mine_h='Enter "a" Enter Enter "mine" Enter Space'
save_mine_d='Return a Return Return m i n e Return space'
book_h='Space Enter "s" Enter "a" "e" Enter "a" Enter Enter Esc Esc "t" Enter "Kept" Enter "Ann" Enter Esc'
book_d='space Return s Return a e Return a Return Return Escape Escape t Return K e p t Return A n n Return Escape'
load_h='Enter "l" Enter "a" Enter Enter'
load_d='Return l Return a Return Return'

# headless NAME KEYS [DRIVE]: the headless run's screen in $dir/NAME.png,
# its drive A: in DRIVE (default $dir/head-NAME).
headless() {
    drive=${3:-$dir/head-$1}
    mkdir -p "$drive"
    printf '%s\n' "$2" >"$dir/$1.keys"
    "$bin" --headless --keys "$dir/$1.keys" --screen-out "$dir/$1.png" --program-dir "$program_dir" \
        --drive "A=$drive" 1 >/dev/null 2>&1 || fail "the headless run $1 failed"
}
headless menu ''
headless drawn "$draw_h"
headless question "$draw_h Close"
headless saved "$draw_h Close $save_mine_h"
headless kept "$draw_h Term"
mkdir -p "$dir/head-book"
cp "$dir/head-saved/mine.fmp" "$dir/head-book/"
headless booked "$book_h" "$dir/head-book"
mkdir -p "$dir/head-booked-kept"
cp "$dir/head-saved/mine.fmp" "$dir/head-booked-kept/"
headless booked-kept "$book_h Term" "$dir/head-booked-kept"
mkdir -p "$dir/head-loaded"
cp "$dir/head-kept/kept0001.fmp" "$dir/head-loaded/"
# A run that starts with a recovery file on its drive says so first.
headless notice '' "$dir/head-loaded"
headless loaded "Space $load_h" "$dir/head-loaded"
for f in head-saved/mine.fmp head-kept/kept0001.fmp head-booked-kept/kept0001.fmb; do
    [ -f "$dir/$f" ] || fail "the headless run left no $f"
done

# start DRIVE [SHOWN]: the program in a window on drive A: = DRIVE, ready
# for keys, showing the headless picture SHOWN (default the main menu).
start() {
    mkdir -p "$1"
    "$bin" --window --program-dir "$program_dir" --drive "A=$1" 1 >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
    qm=$!
    await_window
    shows "${2:-menu}"
}

# shows NAME: the window shows the headless picture NAME.
shows() {
    await_picture "$wid" "$dir/$1.png" || fail "the window does not show '$1': $differ pixels differ"
}

# ends: the program ends, with status 0, within thirty seconds (a sanitized
# build on a loaded machine takes seconds to close the window and check its
# memory at exit).
ends() {
    tries=0
    while kill -0 "$qm" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ]; then
            # What the program was doing, kept with the test's folder.
            command -v gdb >/dev/null && gdb -p "$qm" -batch -ex "thread apply all bt" >"$dir/stacks.txt" 2>&1
            fail "the program did not end"
        fi
        sleep 0.1
    done
    wait "$qm"
    status=$?
    [ $status -eq 0 ] || fail "the program ended with status $status: $(cat "$dir/stderr.txt")"
}

# same FILE HEADLESS_FILE
same() {
    cmp -s "$1" "$2" || fail "$1 is not the headless run's $2"
}

# The close button in openbox's title bar: the right end of the frame's top
# (the window's place less its place in the frame).
click_close_button() {
    eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print "ax=" $4} /Absolute upper-left Y/ {print "ay=" $4}
        /Relative upper-left X/ {print "rx=" $4} /Relative upper-left Y/ {print "ry=" $4} /Width:/ {print "ww=" $2}')"
    xdotool mousemove $((ax + ww + rx - 11)) $((ay - ry + 10)) click 1
}

# ---- the window's title, class, icon and size
step="title, class and icon"
start "$dir/look"
xprop -id "$wid" WM_NAME | grep -q '"Quillmere - Farm"' || fail "title: $(xprop -id "$wid" WM_NAME)"
xprop -id "$wid" WM_CLASS | grep -q '"quillmere-farm"' || fail "class: $(xprop -id "$wid" WM_CLASS)"
icon=$(xprop -id "$wid" -notype _NET_WM_ICON | head -c 60)
case "$icon" in *"Icon (64 x 64)"*) ;; *) fail "icon: $icon" ;; esac
eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print "wy=" $4} /Relative upper-left Y/ {print "ry=" $4}
    /Height:/ {print "wh=" $2}')"
# The window and its title bar are on the display, whole.
[ $((wy - ry)) -ge 0 ] && [ $((wy + wh)) -le "$height" ] || fail "the window runs off the display: $wy - $ry, $wh"

step="nothing unsaved: Alt+F4 ends at once"
# The first Alt+F4 of the display's session is now and then taken by no
# one on a loaded machine (the program still waits at its menu with its
# window up five seconds on), so it is sent again, at most twice more; a
# program already ending (a sanitized one checks its memory for seconds)
# has no window left to send it to. That hides no program that ignores a
# close: the steps below count on one Alt+F4 to bring their question.
for attempt in 1 2 3; do
    alt_f4
    waited=0
    while kill -0 "$qm" 2>/dev/null && [ $waited -lt 50 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$qm" 2>/dev/null && xwininfo -id "$wid" >/dev/null 2>&1 || break
done
ends
[ -z "$(ls "$dir/look")" ] || fail "files were written: $(ls "$dir/look")"

step="Alt+F4, the save question answered"
start "$dir/answer"
xdotool key --delay 40 $draw_d
shows drawn
alt_f4
shows question
xdotool key --delay 40 $save_mine_d
ends
same "$dir/answer/mine.fmp" "$dir/head-saved/mine.fmp"

step="Alt+F4 twice: nobody answers"
start "$dir/twice"
xdotool key --delay 40 $draw_d
shows drawn
alt_f4
shows question
alt_f4
ends
same "$dir/twice/kept0001.fmp" "$dir/head-kept/kept0001.fmp"
grep -q "kept as A:KEPT0001.fmp ($dir/twice/kept0001.fmp)" "$dir/stderr.txt" || fail "stderr: $(cat "$dir/stderr.txt")"

step="the close button, the answer no"
start "$dir/button"
xdotool key --delay 40 $draw_d
shows drawn
click_close_button
shows question
xdotool key n Return
ends
[ -z "$(ls "$dir/button")" ] || fail "files were written: $(ls "$dir/button")"

step="SIGTERM with a picture"
start "$dir/term"
xdotool key --delay 40 $draw_d
shows drawn
kill -TERM "$qm"
ends
same "$dir/term/kept0001.fmp" "$dir/head-kept/kept0001.fmp"

step="SIGHUP with a book"
mkdir -p "$dir/hup"
cp "$dir/head-saved/mine.fmp" "$dir/hup/"
start "$dir/hup"
xdotool key --delay 40 $book_d
shows booked
kill -HUP "$qm"
ends
same "$dir/hup/kept0001.fmb" "$dir/head-booked-kept/kept0001.fmb"

step="the recovered picture in a new run"
mkdir -p "$dir/again"
cp "$dir/term/kept0001.fmp" "$dir/again/"
start "$dir/again" notice
xdotool key --delay 40 space $load_d
shows loaded
kill -TERM "$qm"
ends
[ "$(ls "$dir/again")" = kept0001.fmp ] || fail "a loaded, unchanged picture was kept again: $(ls "$dir/again")"

echo "ok"
exit 0
