#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Processor time of an idle desktop program: at the main menu, the editor's
# menu, the object-name prompt, the pointer prompt and while the caption
# cursor blinks, each for SECONDS (default 10), in a virtual X display
# without a window manager. Shows the program's share of one core and the X
# server's (drawing costs the server too).
#
#   sh bench/desktop_idle.sh QUILLMERE [PROGRAM_DIR]
set -eu
bin=$(realpath "$1")
program_dir=${2:-$(dirname "$bin")/data}
seconds=${SECONDS_PER_PROMPT:-10}
dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-idle.XXXXXX")
xvfb=""
qm=""
trap '[ -n "$qm" ] && kill "$qm"; [ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$dir/display" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$dir/display")" HOME="$dir" XDG_DATA_HOME="$dir/data"
mkdir -p "$dir/a"

"$bin" --program-dir "$program_dir" --drive "A=$dir/a" 1 >/dev/null 2>&1 &
qm=$!
sleep 2

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

measure() {  # NAME
    sleep 1
    p0=$(ticks "$qm")
    x0=$(ticks "$xvfb")
    sleep "$seconds"
    p1=$(ticks "$qm")
    x1=$(ticks "$xvfb")
    printf '%-34s %8s %8s\n' "$1" \
        "$(echo "$p0 $p1" | awk -v s="$seconds" -v hz="$hz" '{printf "%.2f", ($2 - $1) * 100 / hz / s}')" \
        "$(echo "$x0 $x1" | awk -v s="$seconds" -v hz="$hz" '{printf "%.2f", ($2 - $1) * 100 / hz / s}')"
}

printf '%-34s %8s %8s\n' "prompt (% of one core)" program X
measure "main menu"
xdotool key --delay 50 Return s Return
measure "editor menu"
xdotool key --delay 50 Return
measure "object name prompt"
xdotool key --delay 50 c o w Return
measure "pointer prompt"
xdotool key --delay 50 Return w Return
measure "caption (cursor blinking)"
