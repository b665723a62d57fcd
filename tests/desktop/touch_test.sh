#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop window with a mouse and the on-screen keys only: on a virtual
# X display, xdotool clicks a menu's word, the on-screen PgDn key, the cow
# in the name list, a place in the picture for Zibo, the on-screen "-" key
# twice and Zibo itself, and the picture shown must be pixel for pixel the
# headless front end's after the keys those clicks stand for.
#
#   touch_test.sh QUILLMERE PROGRAM_DIR
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
bin=$1
program_dir=$2

. "$(dirname "$0")/x_display.sh"
start_test "qm-touch"
copy_program_disk
fail() { keep_and_fail "$@"; }

mkdir -p "$dir/desk" "$dir/head"

start_display 1920 1080

# The keys the clicks stand for: Picture, Start a new picture, draw, PgDn,
# the cow, Zibo ten steps left and five up, farther twice, dropped.
printf '%s\n' 'Enter "s" Enter Enter PgDn "cow" Enter Left*10 Up*5 "--" Enter' >"$dir/keys.txt"
"$bin" --headless --keys "$dir/keys.txt" --screen-out "$dir/headless.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"
: >"$dir/none.txt"
"$bin" --headless --keys "$dir/none.txt" --screen-out "$dir/menu.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"

# The picture panel stays off: the keys are found by their white edges.
SDL_AUDIODRIVER=dummy "$bin" --keyboard abc --picture-panel off --program-dir "$program_dir" --drive "A=$dir/desk" 1 \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
qm=$!
pids="$qm $pids"

# The box (W H X Y) of the shot's pixels of one colour.
box_of() {
    convert "$dir/shot.png" -fill black +opaque "$1" -format '%@' info: 2>/dev/null | tr 'x+' '  '
}

# Waits for the window, then finds the picture by its separator line (row
# 155, the only red on the screen) and the keys by their white edges.
tries=0
while :; do
    import -window root "$dir/shot.png" 2>/dev/null
    set -- $(box_of '#AA0000')
    if [ $# -eq 4 ] && [ "$1" -ge 320 ]; then break; fi
    tries=$((tries + 1))
    kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr.txt")"
    [ $tries -gt 100 ] && fail "the main menu never showed"
    sleep 0.1
done
# The scale rule (platform/window/frame.h): the picture pw x ph, each
# screen pixel the nearest window pixels; row 155 starts where its block does.
pw=$1
ph=$(((pw * 3 + 2) / 4))
left=$3
top=$(($4 - (2 * 155 * ph + 199) / 400))
set -- $(box_of '#FFFFFF')
[ $# -eq 4 ] || fail "no on-screen keys are shown"
keys_left=$3
keys_top=$4
# The ABC layout is seven keys a row, seven rows, 4 pixels apart.
step=$((($1 + 4) / 7))
[ $step -ge 52 ] || fail "the keys are only $((step - 4)) pixels wide"

# Clicks a point of the 320 x 200 screen, or an on-screen key by its row
# and column.
click_screen() {
    xdotool mousemove $((left + (2 * $1 + 1) * pw / 640)) $((top + (2 * $2 + 1) * ph / 400)) click 1
    sleep 0.3
}
click_key() {
    xdotool mousemove $((keys_left + $2 * step + step / 2 - 2)) $((keys_top + $1 * step + step / 2 - 2)) click 1
    sleep 0.3
}

click_screen 20 164   # Picture
click_screen 60 179   # Start a new picture
click_screen 20 164   # draw
click_key 5 4         # PgDn
click_screen 262 193  # cow, the fourth name
click_screen 120 70   # Zibo there
click_key 4 4         # -
click_key 4 4         # -
click_screen 121 71   # on Zibo: dropped

# The picture shown is the headless one at the window's scale.
shows_at "$dir/headless.png" "$pw" "$ph" "$left" "$top" ||
    fail "the window shows $differ pixels other than the headless picture"

end_program
echo "ok"
exit 0
