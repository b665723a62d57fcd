#!/bin/sh
# Builds and runs every test: the optimised build, then the build with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks included).
set -e
cd "$(dirname "$0")/.."
for preset in release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
