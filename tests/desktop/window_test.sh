#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real window: starts a virtual X display (and a window
# manager, or none), starts the program on it, types keys with xdotool as a
# child would, and compares what the display shows pixel for pixel with the
# headless front end's picture after the same keys, scaled and centred as the
# window draws it. The picture saved on the way must be byte for byte the one
# the headless run saves.
#
#   window_test.sh QUILLMERE PROGRAM_DIR WM MODE [no-gl]
#     WM:    none | openbox
#     MODE:  full | window (how the program starts)
#     no-gl: the display has no OpenGL and the program is asked for the
#            OpenGL renderer: it must come up all the same
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
bin=$1
program_dir=$2
wm=$3
mode=$4
no_gl=${5:-}

. "$(dirname "$0")/x_display.sh"
start_test "qm-window-$wm-$mode"
copy_program_disk
fail() {
    echo "FAIL ($wm, $mode): $*"
    exit 1
}

mkdir -p "$dir/desk" "$dir/head"

# ---- the display: a free number chosen by the server itself
width=1920
height=1080
xvfb_gl=""
[ "$no_gl" = no-gl ] && xvfb_gl="-extension GLX"
# shellcheck disable=SC2086
start_display "$width" "$height" $xvfb_gl
[ "$no_gl" = no-gl ] && export SDL_RENDER_DRIVER=opengl
[ "$wm" = openbox ] && start_openbox

# ---- the same keys for both front ends
#   a key the main menu refuses (it rings the bell), the main menu's
#   Picture, a new picture, draw a cow (Alt+Enter between
#   its letters, keypad Enter after them), steer it two steps right with the
#   keypad's 6 (Num Lock off) and place it with keypad Enter; write a caption with Alt+Enter
#   and keypad Enter in the middle; save it as "farm" on drive A.
headless_keys='"z" Enter "s" Enter Enter "cow" Enter Right*2 Enter
  "w" Enter "ab" "cd" Enter "ef" Esc
  "s" Enter "a" Enter "farm" Enter Space'
desktop_keys='z Return s Return Return c o alt+Return w KP_Enter KP_Right KP_Right KP_Enter
  w Return a b alt+Return c d KP_Enter e f Escape
  s Return a Return f a r m Return space'

printf '%s\n' "$headless_keys" >"$dir/keys.txt"
"$bin" --headless --keys "$dir/keys.txt" --screen-out "$dir/headless.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" --drive "B=$dir/head" 1 >/dev/null || fail "the headless run failed"
[ -f "$dir/head/farm.fmp" ] || fail "the headless run saved no picture"
: >"$dir/none.txt"
"$bin" --headless --keys "$dir/none.txt" --screen-out "$dir/menu.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" --drive "B=$dir/head" 1 >/dev/null || fail "the headless run failed"

window_flag=""
[ "$mode" = window ] && window_flag="--window"
# The bell goes to a sound device that cannot exist, through the sound
# library that reports such things at length: the program must say it once,
# in its own words.
# The panel stays off: this test holds the picture to the scale rule, centred.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 "$bin" $window_flag --picture-panel off --program-dir "$program_dir" --drive "A=$dir/desk" --drive "B=$dir/desk" 1 \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
qm=$!
pids="$qm $pids"

# Keys go to the window once it has the keyboard.
await_window

# What the display shows: the whole screen at full screen, else the window.
shown_window() {
    if [ "$mode" = full ]; then echo root; else echo "$wid"; fi
}

keep_images() {
    keep="${TMPDIR:-/tmp}/qm-window-failed-$wm-$mode"
    chmod -R u+w "$keep" 2>/dev/null
    rm -rf "$keep"
    cp -r "$dir" "$keep"
}

# The program drops keys typed while it starts; the main menu shows when it
# is ready for them.
if ! await_picture "$(shown_window)" "$dir/menu.png"; then
    keep_images
    fail "the main menu never showed: $differ pixels differ (images in $keep)"
fi

# shellcheck disable=SC2086
xdotool key --delay 40 $desktop_keys


# The window draws each key as it comes; give the last ones a moment.
if ! await_picture "$(shown_window)" "$dir/headless.png"; then
    keep_images
    fail "the display shows $differ pixels other than the headless picture (images in $keep)"
fi

if [ "$mode" = full ]; then
    geometry=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
    [ "$geometry" = "${width}x${height}+0+0" ] || fail "full screen is $geometry, not the whole display"
fi

cmp -s "$dir/head/farm.fmp" "$dir/desk/farm.fmp" || fail "the saved picture differs from the headless run's"

# A window made smaller is drawn again at once, at the scale that fits.
if [ "$mode" = window ]; then
    xdotool windowsize "$wid" 700 500
    if ! await_picture "$(shown_window)" "$dir/headless.png" || [ "$shot_w" != 700 ]; then
        keep_images
        fail "after a resize to 700x500 the window shows $differ other pixels at ${shot_w}x$shot_h (images in $keep)"
    fi
fi

# Closing the window ends the program with status 0.
kill "$qm"
wait "$qm"
status=$?
pids=$(echo "$pids" | sed "s/^$qm //")
[ $status -eq 0 ] || fail "the program ended with status $status: $(cat "$dir/stderr.txt")"
# Standard error holds the one line about the sound and nothing else.
if [ "$(cat "$dir/stderr.txt")" != "quillmere: no sound device; sound is off" ]; then
    fail "standard error is not the one line about the sound: $(cat "$dir/stderr.txt")"
fi
echo "ok ($wm, $mode)"
exit 0
