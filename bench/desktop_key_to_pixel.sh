#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Key to pixel with the voice on and off, side by side: in a virtual X display
# without a window manager, the program in a window takes KEYS presses of
# Space in its main menu (each moves the highlight, and with --speech says
# the new row in place of the last); the probe times each key from the moment
# the program takes it to the moment the window shows the change. Sound goes
# to SDL's disk driver, so the voice really plays. Prints the medians and the
# 90th percentiles, and the ratio of speech on to off against its bound.
#
#   sh bench/desktop_key_to_pixel.sh PROBE.so QUILLMERE
#   (PROBE.so: build/release/bench/libkey_to_pixel_probe.so)
set -eu
probe=$(realpath "$1")
bin=$2
keys=${KEYS:-60}
# Speech may cost a key at most this much more time to its pixel.
bound=1.25
dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-key-pixel.XXXXXX")
pids=""
trap 'for p in $pids; do kill "$p" 2>/dev/null; done; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
pids="$!"
while [ ! -s "$dir/display" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$dir/display")" HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw"

percentile() { sort -n | awk -v p="$1" '{v[NR] = $1} END {i = int(NR * p + 0.5); if (i < 1) i = 1; print v[i]}'; }

measure() {  # OPTION -> $dir/OPTION.us
    rm -f "$dir/$1.us"
    QM_PROBE_OUT="$dir/$1.us" LD_PRELOAD="$probe" "$bin" --window "$1" 1 >/dev/null 2>&1 &
    qm=$!
    pids="$qm $pids"
    until [ -n "$(xdotool search --name '^Quillmere$' 2>/dev/null | head -n 1)" ]; do sleep 0.1; done
    sleep 1
    rm -f "$dir/$1.us"
    i=0
    while [ $i -lt "$keys" ]; do
        xdotool key space
        sleep 0.15
        i=$((i + 1))
    done
    sleep 0.5
    kill "$qm"
    wait "$qm" 2>/dev/null || true
}

measure --no-speech
measure --speech
off=$(percentile 0.5 <"$dir/--no-speech.us")
on=$(percentile 0.5 <"$dir/--speech.us")
printf '%-12s %8s %12s %12s\n' speech keys median_us p90_us
printf '%-12s %8s %12s %12s\n' off "$(wc -l <"$dir/--no-speech.us")" "$off" "$(percentile 0.9 <"$dir/--no-speech.us")"
printf '%-12s %8s %12s %12s\n' on "$(wc -l <"$dir/--speech.us")" "$on" "$(percentile 0.9 <"$dir/--speech.us")"
awk -v on="$on" -v off="$off" -v bound="$bound" 'BEGIN {
    r = on / (off > 0 ? off : 1)
    printf "speech on / off: %.2f (bound %.2f): %.2f of the bound\n", r, bound, r / bound }'
