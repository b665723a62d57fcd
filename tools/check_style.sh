#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the tree against .clang-format and .clang-tidy: the format check
# over every C++ file, the tidy check over every source file that the
# optimised build compiles (configured here when it is not yet), in
# parallel (QUILLMERE_JOBS at a time, default all processors). Silent when
# both pass; exit status 1, with the findings, when either finds something.
# A file whose tidy pass is known for exactly what it is checked from is not
# checked again (tools/tidy.py).
set -e
cd "$(dirname "$0")/.."
jobs="${QUILLMERE_JOBS:-$(nproc)}"
status=0

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror || status=1

[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
python3 tools/tidy.py build/release "$jobs" || status=1
exit $status
