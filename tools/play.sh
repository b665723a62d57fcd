#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and starts it; the arguments go to the program
# (default: the Farm set, full screen).
set -e
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
[ $# -gt 0 ] || set -- 1
exec build/release/quillmere "$@"
