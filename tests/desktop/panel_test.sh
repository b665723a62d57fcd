#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop window's picture panel on a wide screen with no keyboard
# shown: on a virtual X display xdotool clicks tiles (Picture, a new
# picture, draw, the cow, draw, the tree, save, drive A, ready, "name it
# for me") and, to drop each object, Zibo on the screen; the picture shown
# must be pixel for pixel the headless front end's after the picks those
# clicks stand for, and the saved picture byte for byte its file. Started
# without a set number, the window shows the sets to choose from.
#
#   panel_test.sh QUILLMERE PROGRAM_DIR PANEL_PROBE
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
bin=$1
program_dir=$2
probe=$3

. "$(dirname "$0")/x_display.sh"
start_test "qm-panel"
copy_program_disk
fail() { keep_and_fail "$@"; }

mkdir -p "$dir/desk" "$dir/head"
width=1920
height=1080
start_display $width $height

# The picks the clicks stand for: a tap on a place, then on Zibo there,
# drops an object.
printf '%s\n' 'Pick:picture Pick:new Pick:draw Pick:cow Tap:120,70 Tap:121,71 Pick:draw Pick:tree Tap:220,60 Tap:221,61
  Pick:save Pick:drive_a Pick:ready Pick:name_it' >"$dir/keys.txt"
"$bin" --headless --keys "$dir/keys.txt" --screen-out "$dir/headless.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"
[ -f "$dir/head/tree.fmp" ] || fail "the headless run saved no tree.fmp: $(ls "$dir/head")"

SDL_AUDIODRIVER=dummy "$bin" --keyboard off --program-dir "$program_dir" --drive "A=$dir/desk" 1 \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
qm=$!
pids="$qm $pids"
await_window

# The tiles stand where the window's layout puts them: 48-pixel keys at
# the virtual display's 100 dots per inch.
place() {  # TILES K -> $px $py $pw $ph (the picture), $tx $ty (the tile)
    set -- $("$probe" $width $height 48 off "$1" "$2") || fail "no tile $2 of $1"
    px=$1 py=$2 pw=$3 ph=$4 tx=$5 ty=$6
}
# Each question's tiles: the main menu's 3, the picture menu's 3, the
# editor's 9 words and undo and redo, the set's 28 objects, 4 drives,
# ready, name it for me.
click_tile() {  # TILES K
    place "$1" "$2"
    xdotool mousemove "$tx" "$ty" click 1
    sleep 0.4
}
click_screen() {  # X Y of the 320 x 200 screen
    xdotool mousemove $((px + (2 * $1 + 1) * pw / 640)) $((py + (2 * $2 + 1) * ph / 400)) click 1
    sleep 0.4
}

# The main menu, shown when the program is ready for clicks.
place 3 0
: >"$dir/none.txt"
"$bin" --headless --keys "$dir/none.txt" --screen-out "$dir/menu.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"
convert "$dir/menu.png" -filter point -resize "${pw}x${ph}!" "$dir/menu-expected.png"
tries=0
while :; do
    import -window root "$dir/shot.png" 2>/dev/null
    convert "$dir/shot.png" -crop "${pw}x${ph}+${px}+${py}" +repage "$dir/picture.png"
    [ "$(compare -metric AE "$dir/menu-expected.png" "$dir/picture.png" null: 2>&1)" = 0 ] && break
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "the main menu never showed at ${pw}x${ph}+${px}+${py}"
    sleep 0.1
done
# The panel stands beside the picture, which keeps its size.
[ "$pw" -eq 1440 ] && [ "$ph" -eq 1080 ] || fail "the picture is ${pw}x$ph beside the panel, not 1440x1080"

click_tile 3 0     # Picture
click_tile 3 1     # a new picture
click_tile 11 0    # draw
click_tile 28 7    # cow
click_screen 120 70
click_screen 121 71
click_tile 11 0    # draw
click_tile 28 24   # tree
click_screen 220 60
click_screen 221 61
click_tile 11 5    # save
click_tile 4 0     # A
click_tile 1 0     # ready
click_tile 1 0     # name it for me

shows_at "$dir/headless.png" "$pw" "$ph" "$px" "$py" ||
    fail "the window shows $differ pixels other than the headless picture"
cmp -s "$dir/head/tree.fmp" "$dir/desk/tree.fmp" || fail "the saved picture differs from the headless run's"

end_program

# Without a set number the window shows the three sets; a click on the
# second tile starts Safari, whose main menu is then shown. Headless, the
# same start fails with status 1 and says nothing.
"$bin" --headless --program-dir "$program_dir" >"$dir/out.txt" 2>&1
status=$?
[ $status -eq 1 ] && [ ! -s "$dir/out.txt" ] || fail "headless without a set: status $status, $(cat "$dir/out.txt")"
"$bin" --headless --keys "$dir/none.txt" --screen-out "$dir/safari.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" 2 >/dev/null || fail "the headless run failed"
SDL_AUDIODRIVER=dummy "$bin" --keyboard off --program-dir "$program_dir" --drive "A=$dir/desk" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
qm=$!
pids="$qm $pids"
tries=0
until [ -n "$(xdotool search --name '^Quillmere$' 2>/dev/null)" ]; do
    tries=$((tries + 1))
    kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr.txt")"
    [ $tries -gt 100 ] && fail "the window to choose a set never showed"
    sleep 0.1
done
sleep 1
click_tile 3 1     # Safari
shows_at "$dir/safari.png" "$pw" "$ph" "$px" "$py" ||
    fail "after choosing Safari the window shows $differ pixels other than its main menu"
echo "ok"
exit 0
