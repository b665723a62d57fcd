#!/bin/sh
# Regenerate the graphics files into a temporary directory and compare them
# byte for byte with data/.  Exit 0 when equal, 1 on any difference, 77
# (skipped) when the generator's inputs are not installed.
PY=/usr/bin/python3
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
if [ ! -x "$PY" ] || ! "$PY" -c 'import PIL, numpy; from PIL import features; assert features.check("raqm")' 2>/dev/null \
   || [ ! -f /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf ]; then
    echo "regen_check: Debian python3 with PIL/numpy or the Noto Color Emoji font missing; skipped"
    exit 77
fi
TMP=$(mktemp -d) || exit 1
trap 'rm -rf "$TMP"' EXIT
"$PY" "$HERE/make_data.py" --out "$TMP" || exit 1
if diff -r "$ROOT/data" "$TMP" >/dev/null; then
    echo "regen_check: data/ matches the generator"
    exit 0
fi
diff -rq "$ROOT/data" "$TMP"
exit 1
