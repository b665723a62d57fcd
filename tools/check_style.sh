#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the tree against .clang-format and .clang-tidy: the format check
# over every C++ file, the tidy check over every source file that the
# optimised build compiles (configured here when it is not yet).
# Exit status 1 when either finds something.
set -e
cd "$(dirname "$0")/.."
jobs="${QUILLMERE_JOBS:-$(nproc)}"
status=0

files=$(git ls-files '*.cpp' '*.h')
echo "clang-format:"
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files || status=1

[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
echo "clang-tidy:"
# The fuzz targets are compiled only by the fuzz preset and the browser
# front end only by the web preset; the tidy run reads the optimised build's
# compile commands.
git ls-files '*.cpp' | grep -v -e '^tests/fuzz/' -e '^platform/web/' -e '^app/web_main.cpp' -e '^app/web_files.cpp' |
  xargs -P "$jobs" -n 4 clang-tidy -p build/release --quiet || status=1
exit $status
