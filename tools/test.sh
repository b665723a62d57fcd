#!/bin/sh
# Builds and runs every test: the optimised build, then the build with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks included), then a
# short run of each libFuzzer target on the readers of outside files, and
# last the browser build with its tests in Chromium.
set -e
cd "$(dirname "$0")/.."
for preset in release asan fuzz web; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
