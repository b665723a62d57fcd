#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the metainfo's screenshots, docs/screenshots/SET.png: the key
# script docs/screenshots/SET.keys played through the headless program, its
# screen drawn four times its size, pixel for pixel (ImageMagick).
#
#   sh tools/make_screenshots.sh [QUILLMERE]   (default build/release/quillmere)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build/release/quillmere}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qm-screenshots.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
for shot in farm:1 safari:2 main-street:3; do
  name=${shot%:*}
  HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    "$bin" --headless --keys "docs/screenshots/$name.keys" --drive A="$tmp" --program-dir data \
    --screen-out "$tmp/$name.png" "${shot#*:}" </dev/null >/dev/null
  convert "$tmp/$name.png" -filter point -resize 400% -strip "docs/screenshots/$name.png"
done
