#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop front end's start-up: time from launch to the first frame (the
# main menu drawn and the program waiting for a key), and the memory and
# threads it has then, in a virtual X display without a window manager.
# Each program given is started RUNS times (default 7); the medians are shown.
#
#   sh bench/desktop_start.sh PROBE.so QUILLMERE [QUILLMERE ...]
#   (PROBE.so: build/release/bench/libfirst_frame_probe.so)
#
# A program may be given as VAR=VALUE:PATH to start it with an environment
# variable, e.g. SDL_RENDER_DRIVER=opengl:build/release/quillmere.
set -eu
probe=$(realpath "$1")
shift
runs=${RUNS:-7}
dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-start.XXXXXX")
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$dir/display" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$dir/display")" HOME="$dir" XDG_DATA_HOME="$dir/data"

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf '%-60s %10s %9s %9s %8s\n' program first_ms rss_MB peak_MB threads
for program in "$@"; do
    env_var=""
    bin=$program
    case $program in *=*:*) env_var=${program%%:*} bin=${program#*:} ;; esac
    : >"$dir/all"
    i=0
    while [ $i -lt "$runs" ]; do
        rm -f "$dir/out"
        QM_PROBE_T0=$(date +%s%N) QM_PROBE_OUT="$dir/out" LD_PRELOAD="$probe" \
            env $env_var "$bin" 1 >/dev/null 2>&1 || true
        [ -s "$dir/out" ] && cat "$dir/out" >>"$dir/all"
        i=$((i + 1))
    done
    printf '%-60s %10s %9s %9s %8s\n' "$program" \
        "$(cut -d' ' -f1 "$dir/all" | median)" \
        "$(cut -d' ' -f2 "$dir/all" | median | awk '{printf "%.1f", $1 / 1024}')" \
        "$(cut -d' ' -f3 "$dir/all" | median | awk '{printf "%.1f", $1 / 1024}')" \
        "$(cut -d' ' -f4 "$dir/all" | median)"
done
