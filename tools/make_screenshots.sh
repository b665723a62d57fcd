#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the metainfo's screenshots in docs/screenshots:
# - SET.png: the key script docs/screenshots/SET.keys played through the
#   headless program, its screen drawn four times its size, pixel for pixel;
# - book.png: the same of a book made of two Farm pictures (pig.keys and
#   farm.keys, saved) by book.keys;
# - on-screen-keys.png: the desktop program on a virtual 1280x800 X display
#   (Xvfb), full screen with the on-screen keys (--keyboard abc), showing
#   the Farm picture, and the picture panel above them;
# - picture-panel.png: the same without the keys, asking which object to
#   draw after a "c" is typed: the panel beside the picture, the objects
#   whose names start with it outlined.
# ImageMagick draws and grabs them; optipng makes them small where it is
# installed.
#
#   sh tools/make_screenshots.sh [QUILLMERE]   (default build/release/quillmere)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build/release/quillmere}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qm-screenshots.XXXXXX")
pids=""
end() {
    for p in $pids; do kill "$p" 2>/dev/null || :; done
    for p in $pids; do wait "$p" 2>/dev/null || :; done
    rm -rf "$tmp"
}
trap end EXIT
trap 'exit 1' INT TERM
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" XDG_DATA_HOME="$tmp/home/data"
export XDG_RUNTIME_DIR="$tmp/home/run"
mkdir -p "$XDG_RUNTIME_DIR" "$tmp/a" "$tmp/out"
chmod 700 "$XDG_RUNTIME_DIR"

# headless SET KEYS OUT: one run of the Farm (1), Safari (2) or Main Street (3) set.
headless() {
    "$bin" --headless --keys "$2" --drive A="$tmp/a" --program-dir data --screen-out "$3" "$1" </dev/null >/dev/null
}
for shot in farm:1 safari:2 main-street:3; do
    name=${shot%:*}
    headless "${shot#*:}" "docs/screenshots/$name.keys" "$tmp/$name.png"
    convert "$tmp/$name.png" -filter point -resize 400% -strip "$tmp/out/$name.png"
done

# The book: both pictures saved on drive A:, then the book made of them.
{ cat docs/screenshots/farm.keys; echo '"s" Enter "a" Enter "farm" Enter Space Wait:1'; } >"$tmp/farm-saved.keys"
headless 1 "$tmp/farm-saved.keys" "$tmp/farm-saved.png"
headless 1 docs/screenshots/pig.keys "$tmp/pig.png"
headless 1 docs/screenshots/book.keys "$tmp/book.png"
convert "$tmp/book.png" -filter point -resize 400% -strip "$tmp/out/book.png"

# The on-screen keys, on the desktop.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids="$pids $!"
tries=0
until [ -s "$tmp/display" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { echo "no virtual X display: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# window KEYBOARD: the program in a window with those on-screen keys, on
# the Farm picture, once its window is there and drawn.
window() {
    SDL_AUDIODRIVER=dummy "$bin" --keyboard "$1" --no-speech --picture-images off --program-dir data \
        --drive A="$tmp/a" 1 "$tmp/a/farm.fmp" </dev/null >/dev/null 2>"$tmp/desktop.err" &
    qm=$!
    pids="$qm $pids"
    tries=0
    until [ -n "$(xdotool search --name '^Quillmere - Farm$' 2>/dev/null | head -n 1)" ]; do
        tries=$((tries + 1))
        kill -0 "$qm" 2>/dev/null || { echo "the program ended: $(cat "$tmp/desktop.err")" >&2; exit 1; }
        [ $tries -gt 100 ] && { echo "no window" >&2; exit 1; }
        sleep 0.1
    done
    sleep 2
}

window abc
import -window root "$tmp/keys.png"
convert "$tmp/keys.png" -strip "$tmp/out/on-screen-keys.png"
kill "$qm"
wait "$qm" 2>/dev/null || :
pids=$(echo "$pids" | sed "s/^$qm //")

# The picture panel without the keys, at "Which object do you want to draw?".
window off
xdotool key --delay 300 d Return c
sleep 1
import -window root "$tmp/panel.png"
convert "$tmp/panel.png" -strip "$tmp/out/picture-panel.png"

for png in "$tmp"/out/*.png; do
    if command -v optipng >/dev/null; then optipng -quiet -o7 -strip all "$png"; fi
    cp "$png" docs/screenshots/
done
