#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerate the graphics files and the launcher icons into a temporary
# directory and compare them with data/ (byte for byte) and packaging/icons/.  Exit 0 when equal, 1 on any difference, 77
# (skipped) when the generator's inputs are not installed.
PY=/usr/bin/python3
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
if [ ! -x "$PY" ] || ! "$PY" -c 'import PIL, numpy; from PIL import features; assert features.check("raqm")' 2>/dev/null \
   || [ ! -f /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf ] || [ ! -f /usr/share/fonts/X11/misc/6x10.pcf.gz ] \
   || ! command -v pcf2bdf >/dev/null; then
    echo "regen_check: Debian python3 with PIL/numpy, the Noto Color Emoji font, xfonts-base or pcf2bdf missing; skipped"
    exit 77
fi
TMP=$(mktemp -d) || exit 1
trap 'rm -rf "$TMP"' EXIT
"$PY" "$HERE/make_data.py" --out "$TMP/data" --icons "$TMP/icons" || exit 1
status=0
# The message catalogue is compiled from po/, not generated from assets/.
if ! diff -r -x messages.cat "$ROOT/data" "$TMP/data" >/dev/null; then
    diff -rq -x messages.cat "$ROOT/data" "$TMP/data"
    status=1
fi
# The icons are compared by their pixels: PNG bytes depend on the zlib at hand.
"$PY" "$HERE/same_images.py" "$ROOT/packaging/icons" "$TMP/icons" || status=1
[ $status -eq 0 ] && echo "regen_check: data/ and packaging/icons/ match the generator"
exit $status
