#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser's blits against the desktop's on the same work: runs the
# desktop's and the WebAssembly build of bench/blit_timing.cpp (node) one
# after the other, three times, and prints for each case the best times and
# the browser's ratio to the desktop's, against the bound of 2.5.
#
#   sh bench/browser_blit.sh [NATIVE [WASM_JS]]
set -eu
cd "$(dirname "$0")/.."
native=${1:-build/release/bench/quillmere_blit_timing}
wasm=${2:-build/web/platform/web/quillmere_web_blit_timing.js}
dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-blit.XXXXXX")
trap 'rm -rf "$dir"' EXIT
for run in 1 2 3; do
  "$native" >>"$dir/native" 2>/dev/null
  node "$wasm" >>"$dir/wasm" 2>/dev/null
done
# The best of the runs of each case, then the two side by side.
best() { awk '{ key = $1; for (i = 2; i < NF; ++i) key = key " " $i; if (!(key in b) || $NF < b[key]) b[key] = $NF }
              END { for (k in b) print k "|" b[k] }' "$1" | sort; }
best "$dir/native" >"$dir/n"
best "$dir/wasm" >"$dir/w"
join -t '|' "$dir/n" "$dir/w" | awk -F '|' '
  { ratio = $3 / $2; if (ratio > worst) worst = ratio
    printf "%-20s desktop %8.3f  browser %8.3f  x desktop %.2f  (ratio to the bound %.2f)\n", $1, $2, $3, ratio, ratio / 2.5 }
  END { printf "worst x desktop %.2f, bound 2.5: %s\n", worst, worst <= 2.5 ? "met" : "NOT MET" }'
