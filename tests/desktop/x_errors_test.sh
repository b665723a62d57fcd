#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A protocol error from the display never ends the window's run: the probe
# sends events to a window that does not exist, while the window is open,
# as it closes and after, on a virtual X display.
#
#   x_errors_test.sh PROBE
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
probe=$1

. "$(dirname "$0")/x_display.sh"
start_test "qm-xerr"
fail() {
    echo "FAIL: $*"
    exit 1
}

start_display 640 480
"$probe" >"$dir/stdout.txt" 2>"$dir/stderr.txt"
status=$?
[ $status -eq 0 ] || fail "the probe ended with status $status: $(cat "$dir/stdout.txt" "$dir/stderr.txt")"
grep -qx ok "$dir/stdout.txt" || fail "stdout: $(cat "$dir/stdout.txt")"
# The three errors were told, and nothing else went wrong.
told=$(grep -c "the display refused a request" "$dir/stderr.txt")
[ "$told" -eq 3 ] || fail "told $told errors: $(cat "$dir/stderr.txt")"
echo "ok"
exit 0
