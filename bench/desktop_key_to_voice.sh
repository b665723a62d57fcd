#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Key to the voice's first sample: in a virtual X display without a window
# manager, the program in a window with --speech takes presses of Space in
# its main menu (each says the row it lands on), some while the quiet sound
# device is still open (OPEN_GAP seconds after the last, once the words
# before have ended) and some after it has closed (CLOSED_GAP seconds); the
# probe times each key from the moment the program takes it to the moment
# the sound device is handed the first sample that is not silence. Sound
# goes to SDL's disk driver (SDL_AUDIODRIVER=disk unless set), which asks
# for each block when the one before would have been played. Prints the
# medians and the 90th percentiles against the bounds of 15 ms (open) and
# 30 ms (closed).
#
#   sh bench/desktop_key_to_voice.sh PROBE.so QUILLMERE
#   (PROBE.so: build/release/bench/libkey_to_voice_probe.so)
set -eu
probe=$(realpath "$1")
bin=$2
keys=${KEYS:-20}
open_gap=${OPEN_GAP:-1.2}
closed_gap=${CLOSED_GAP:-4}
dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-key-voice.XXXXXX")
pids=""
trap 'for p in $pids; do kill "$p" 2>/dev/null || true; done; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
pids="$!"
while [ ! -s "$dir/display" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$dir/display")" HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-disk}" SDL_DISKAUDIOFILE="$dir/sound.raw"

percentile() { sort -n | awk -v p="$1" '{v[NR] = $1} END {i = int(NR * p + 0.5); if (i < 1) i = 1; print v[i] + 0}'; }

QM_PROBE_OUT="$dir/probe.txt" LD_PRELOAD="$probe" "$bin" --window --speech 1 >/dev/null 2>&1 &
qm=$!
pids="$qm $pids"
until [ -n "$(xdotool search --name '^Quillmere' 2>/dev/null | head -n 1)" ]; do sleep 0.1; done
sleep "$closed_gap"
rm -f "$dir/probe.txt"
i=0
while [ $i -lt "$keys" ]; do
    xdotool key space
    sleep "$open_gap"
    xdotool key space
    sleep "$closed_gap"
    i=$((i + 1))
done
kill "$qm"
wait "$qm" 2>/dev/null || true

printf '%-8s %6s %10s %10s %8s %10s\n' device keys median_us p90_us bound_ms x_bound
for what in open closed; do
    bound=15
    [ "$what" = closed ] && bound=30
    grep "^$what " "$dir/probe.txt" | cut -d' ' -f2 >"$dir/$what.us" || true
    n=$(wc -l <"$dir/$what.us")
    if [ "$n" -eq 0 ]; then
        printf '%-8s %6s\n' "$what" 0
        continue
    fi
    median=$(percentile 0.5 <"$dir/$what.us")
    p90=$(percentile 0.9 <"$dir/$what.us")
    printf '%-8s %6s %10s %10s %8s %10s\n' "$what" "$n" "$median" "$p90" "$bound" \
        "$(awk -v m="$p90" -v b="$bound" 'BEGIN { printf "%.2f", m / 1000 / b }')"
done
