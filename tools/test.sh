#!/bin/sh
# Builds and runs every test: the optimised build, then the build with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks included), then a
# short run of each libFuzzer target on the readers of outside files.
set -e
cd "$(dirname "$0")/.."
for preset in release asan fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
