# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the desktop tests (sourced): the test's own folder, a virtual X
# display, a window manager on it, and the check that a window shows a
# headless picture at the scale rule's size. The caller calls start_test
# first and has fail().

# start_test NAME: $dir, the test's own folder (removed at the end, with
# every process in $pids ended), and HOME and the XDG folders inside it.
start_test() {
    test_name=$1
    dir=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 1
    pids=""
    trap end_test EXIT
    trap 'exit 1' INT TERM
    export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" XDG_CACHE_HOME="$dir/home/cache"
    export XDG_DATA_HOME="$dir/home/data" XDG_RUNTIME_DIR="$dir/home/run"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# keep_and_fail MESSAGE: keeps a copy of the test's folder (what the window
# and the headless runs showed, their logs) in $TMPDIR/NAME-failed, NAME the
# one start_test was given, and fails with the message.
keep_and_fail() {
    keep="${TMPDIR:-/tmp}/$test_name-failed"
    chmod -R u+w "$keep" 2>/dev/null
    rm -rf "$keep"
    cp -r "$dir" "$keep" 2>/dev/null
    echo "FAIL: $* (images in $keep)"
    exit 1
}

end_test() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    for p in $pids; do wait "$p" 2>/dev/null; done
    chmod -R u+w "$dir" 2>/dev/null
    rm -rf "$dir"
}

# copy_program_disk: $program_dir becomes a read-only copy of it in $dir,
# so that no run writes into the source tree; the window's icons, which the
# program finds beside its disk (../packaging/icons), come with it.
copy_program_disk() {
    mkdir -p "$dir/tree/packaging" && cp -r "$program_dir" "$dir/tree/data" || exit 1
    if [ -d "$program_dir/../packaging/icons" ]; then
        cp -r "$program_dir/../packaging/icons" "$dir/tree/packaging/icons" || exit 1
    fi
    chmod -R a-w "$dir/tree" || exit 1
    program_dir=$dir/tree/data
}

# start_display WIDTH HEIGHT [Xvfb options]: sets DISPLAY; exits 77
# (skipped) when the server cannot start.
start_display() {
    display_w=$1
    display_h=$2
    shift 2
    Xvfb -displayfd 3 -screen 0 "${display_w}x${display_h}x24" -nolisten tcp -noreset "$@" 3>"$dir/display" \
        2>"$dir/xvfb.log" &
    pids="$pids $!"
    tries=0
    while [ ! -s "$dir/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then
            echo "no virtual X display could start; skipped"
            cat "$dir/xvfb.log"
            exit 77
        fi
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$dir/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
}

# await_window: waits until the Farm window of the program $qm has the
# keyboard and sets $wid; fails when the program ends or it never does
# (stderr in $dir/stderr.txt).
await_window() {
    tries=0
    while :; do
        wid=$(xdotool search --name '^Quillmere - Farm$' 2>/dev/null | head -n 1)
        if [ -n "$wid" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; then break; fi
        tries=$((tries + 1))
        kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr.txt")"
        [ $tries -gt 100 ] && fail "the window never got the keyboard"
        sleep 0.1
    done
}

start_openbox() {
    openbox --sm-disable >"$dir/wm.log" 2>&1 &
    pids="$pids $!"
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "openbox did not start: $(cat "$dir/wm.log")"
        sleep 0.1
    done
}

# ---- what the display should show: the headless picture at the window's
# scale, centred, the border in the background colour.
expected_for() {  # PICTURE WIDTH HEIGHT -> $dir/expected.png
    picture=$1
    w=$2
    h=$3
    # The scale rule: the 4:3 shape as large as fits, each pixel the
    # nearest window pixels, as a point filter takes them.
    pw=$w
    [ $((h * 4 / 3)) -lt "$pw" ] && pw=$((h * 4 / 3))
    ph=$(((pw * 3 + 2) / 4))
    [ "$ph" -gt "$h" ] && ph=$h
    if [ "$pw" -lt 320 ] || [ "$ph" -lt 200 ]; then
        pw=320
        ph=200
    fi
    border=$(convert "$picture" -format '%[pixel:p{0,0}]' info:)
    convert "$picture" -filter point -resize "${pw}x${ph}!" -background "$border" -gravity NorthWest \
        -extent "${w}x${h}-$(((w - pw) / 2))-$(((h - ph) / 2))" "$dir/expected.png"
}

capture() {  # WINDOW (an id, or root) -> $dir/shot.png, its size in $shot_w x $shot_h
    import -window "$1" "$dir/shot.png" 2>/dev/null
    size=$(identify -format '%w %h' "$dir/shot.png" 2>/dev/null)
    shot_w=${size% *}
    shot_h=${size#* }
}

# alt_f4: the window manager's close of the program's window $wid, by its
# key. The window is made the manager's active one first: the keyboard's
# focus alone does not tell openbox which window the key closes, and a key
# sent before it knows is lost.
alt_f4() {
    # (On a loaded machine activation can take longer than one try waits:
    # the key goes only once openbox names the window its active one.)
    tries=0
    while [ "$(xdotool getactivewindow 2>/dev/null)" != "$wid" ] && [ $tries -lt 20 ]; do
        timeout 5 xdotool windowactivate --sync "$wid" >/dev/null 2>&1
        tries=$((tries + 1))
        sleep 0.1
    done
    xdotool key alt+F4
}

# shows_at PICTURE W H X Y: waits until the screen shows the headless
# PICTURE scaled to W x H at (X, Y); false after about ten seconds, with the
# number of differing pixels in $differ.
shows_at() {
    convert "$1" -filter point -resize "${2}x${3}!" "$dir/expected.png"
    tries=0
    while :; do
        import -window root "$dir/shot.png" 2>/dev/null
        convert "$dir/shot.png" -crop "${2}x${3}+${4}+${5}" +repage "$dir/picture.png"
        differ=$(compare -metric AE "$dir/expected.png" "$dir/picture.png" null: 2>&1)
        [ "$differ" = 0 ] && return 0
        tries=$((tries + 1))
        [ $tries -gt 40 ] && return 1
        sleep 0.25
    done
}

# end_program: ends the program $qm and fails unless it ends with status 0
# (its standard error in $dir/stderr.txt).
end_program() {
    kill "$qm"
    wait "$qm"
    status=$?
    pids=$(echo "$pids" | sed "s/^$qm //")
    [ $status -eq 0 ] || fail "the program ended with status $status: $(cat "$dir/stderr.txt")"
}

# await_picture WINDOW PICTURE: waits until the window shows the headless
# picture; false after about ten seconds, with the number of differing
# pixels in $differ.
await_picture() {
    tries=0
    while :; do
        differ=unknown
        if capture "$1" && [ -n "$shot_w" ]; then
            expected_for "$2" "$shot_w" "$shot_h"
            differ=$(compare -metric AE "$dir/expected.png" "$dir/shot.png" null: 2>&1)
            [ "$differ" = 0 ] && return 0
        fi
        tries=$((tries + 1))
        [ $tries -gt 40 ] && return 1
        sleep 0.25
    done
}
