#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test: the optimised build, then the build with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks included), then a
# short run of each libFuzzer target on the readers of outside files, and
# the browser build with its tests in Chromium, then the plain Release build
# and its Debian package (tools/package_check.sh), and last the format and
# tidy checks of tools/check_style.sh. Warnings are errors in the presets.
# Jobs follow the machine; QUILLMERE_JOBS overrides the count.
set -e
cd "$(dirname "$0")/.."
jobs="${QUILLMERE_JOBS:-$(nproc)}"
for preset in release asan fuzz web; do
  # A build folder made earlier by another generator is made afresh.
  cache="build/$preset/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
    rm -rf "build/$preset"
  fi
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The plain Release build a packager makes, and its package: reproducible
# from another folder, accepted by lintian.
sh tools/package_check.sh "$jobs"
sh tools/check_style.sh
