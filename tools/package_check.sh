#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The build a packager makes, and the package it gives:
#  - the plain Release build (no preset: the distribution's compiler and
#    flags, warnings as warnings) of the whole tree, tests included, in
#    build/plain, with debug information as distributions build (-g), so
#    that a folder's name kept in the binaries would show; it must give no
#    warning (all are listed before the check fails);
#  - its Debian package, and the same package built again from a copy of the
#    tree in another folder (without the tests), both with SOURCE_DATE_EPOCH
#    set from packaging/changelog: the two must be the same bytes;
#  - lintian --pedantic on the package: no error, no warning, and no other
#    tag but those packaging/NOTES.md explains.
#
#   sh tools/package_check.sh [JOBS]
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
jobs=${1:-$(nproc)}
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
fail() { echo "package_check: $*"; exit 1; }

SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -STimestamp 2>/dev/null) \
  || SOURCE_DATE_EPOCH=$(date -u -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
export SOURCE_DATE_EPOCH

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qm-package-check.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# A build folder made earlier by another generator is made afresh.
cache=build/plain/CMakeCache.txt
if [ -f "$cache" ] && [ -n "$generator" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
  rm -rf build/plain
fi
echo "package_check: the plain Release build (warnings as warnings)"
# shellcheck disable=SC2086
cmake -S . -B build/plain $generator -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g >"$tmp/configure.log" \
  || { cat "$tmp/configure.log"; fail "the plain build does not configure"; }
built=0
cmake --build build/plain -j "$jobs" >"$tmp/build.log" 2>&1 || built=$?
grep -E -B20 -A3 'warning:' "$tmp/build.log" || true
[ "$built" -eq 0 ] || { cat "$tmp/build.log"; fail "the plain build fails"; }
# The build goes on past a warning, so every one is listed; the check then
# fails, as the presets would have.
warnings=$(grep -c 'warning:' "$tmp/build.log" || true)
[ "$warnings" -eq 0 ] || fail "$warnings warnings in the plain build (above)"

# The same tree in another folder, of another length, as a second clone.
other="$tmp/another/checkout-of-quillmere"
mkdir -p "$other"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$other"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$other"
fi
# shellcheck disable=SC2086
cmake -S "$other" -B "$other/build" $generator -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DQUILLMERE_TESTS=OFF \
  -DQUILLMERE_BENCHMARKS=OFF >"$tmp/configure2.log" || { cat "$tmp/configure2.log"; fail "the copy does not configure"; }
cmake --build "$other/build" -j "$jobs" >"$tmp/build2.log" 2>&1 || { cat "$tmp/build2.log"; fail "the copy does not build"; }

for build in "$src/build/plain" "$other/build"; do
  out="$tmp/deb-$(echo "$build" | cksum | cut -d' ' -f1)"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log"; fail "cpack failed in $build"; }
done
set -- "$tmp"/deb-*/quillmere_*.deb
[ $# -eq 2 ] || fail "expected two packages, found: $*"
if ! cmp -s "$1" "$2"; then
  # Which files differ, for the report.
  for deb in "$1" "$2"; do mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"; done
  diff -r "$1.x" "$2.x" || true
  fail "the package built in $src/build/plain differs from the one built in $other/build"
fi
echo "package_check: the package is the same, byte for byte, from two folders ($(sha256sum <"$1" | cut -c1-16))"
cp "$1" build/plain/

# lintian: errors and warnings fail; any other tag must be explained.
if command -v lintian >/dev/null 2>&1; then
  lintian --pedantic -I -E --tag-display-limit 0 "$1" 2>/dev/null >"$tmp/lintian.txt" || true
  cat "$tmp/lintian.txt"
  grep -q '^[EW]: ' "$tmp/lintian.txt" && fail "lintian reports errors or warnings"
  for tag in $(sed -n 's/^[IPX]: [^ ]* \([a-z0-9-]*\).*/\1/p' "$tmp/lintian.txt" | sort -u); do
    grep -q "\`$tag\`" packaging/NOTES.md || fail "lintian's $tag is not explained in packaging/NOTES.md"
  done
  echo "package_check: lintian --pedantic accepts the package"
else
  fail "lintian is missing (sh tools/install-deps.sh installs it)"
fi
