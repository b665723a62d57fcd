#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's file types and its thumbnailer, as the desktop sees them:
#   file_types_test.sh PACKAGING_DIR QUILLMERE_RENDER DATA_DIR
# The types pass the freedesktop database's checks, a file is known by its
# name and a picture also by its first bytes alone, the launchers and the
# thumbnailer name only types that are defined, and the thumbnailer's own
# command line makes a thumbnail. Skipped (77) without the tools.
set -eu
packaging=$1 render=$2 data=$3
for tool in update-mime-database gio xmllint file; do
  command -v $tool >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_DATA_DIRS="$tmp/data:/usr/share"
export XDG_CONFIG_HOME="$tmp/home/config" XDG_CACHE_HOME="$tmp/home/cache" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME/mime/packages" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }

xmllint --noout "$packaging/quillmere-mime.xml"
cp "$packaging/quillmere-mime.xml" "$XDG_DATA_HOME/mime/packages/quillmere.xml"
update-mime-database "$XDG_DATA_HOME/mime" >"$tmp/update.log" 2>&1 || fail "update-mime-database: $(cat "$tmp/update.log")"
[ -s "$tmp/update.log" ] && fail "update-mime-database says: $(cat "$tmp/update.log")"

type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
expect_type() {
  got=$(type_of "$1")
  [ "$got" = "$2" ] || fail "$1 is '$got', not '$2'"
}

# A picture of each set: its set's name, then the background word.
printf 'Farm\001\000\000\000\000\000\000' >"$tmp/cows.fmp"
printf 'Safari\000\000\000\000\000\000\000' >"$tmp/lion.sfp"
printf 'Main_Str\001\000\000\000\000\000\000' >"$tmp/bus.msp"
printf '\003\000Zoo\000\000\000\000\000' >"$tmp/zoo.sfb"
cp "$tmp/zoo.sfb" "$tmp/FARM.FMB"
cp "$tmp/zoo.sfb" "$tmp/town.msb"
expect_type "$tmp/cows.fmp" application/x-quillmere-farm-picture
expect_type "$tmp/lion.sfp" application/x-quillmere-safari-picture
expect_type "$tmp/bus.msp" application/x-quillmere-main-street-picture
expect_type "$tmp/zoo.sfb" application/x-quillmere-safari-book
expect_type "$tmp/FARM.FMB" application/x-quillmere-farm-book
expect_type "$tmp/town.msb" application/x-quillmere-main-street-book
# Without its name a picture is known by its first bytes; a text that only
# starts with the same letters is not taken for one.
for f in cows.fmp lion.sfp bus.msp; do cp "$tmp/$f" "$tmp/unnamed-$f.bin"; done
expect_type "$tmp/unnamed-cows.fmp.bin" application/x-quillmere-farm-picture
expect_type "$tmp/unnamed-lion.sfp.bin" application/x-quillmere-safari-picture
expect_type "$tmp/unnamed-bus.msp.bin" application/x-quillmere-main-street-picture
printf 'Farmer Brown sold a cow.\n' >"$tmp/notes.bin"
[ "$(type_of "$tmp/notes.bin")" = application/x-quillmere-farm-picture ] && fail "a text is taken for a picture"

# Every type a launcher or the thumbnailer names is defined.
for f in "$packaging"/*.desktop "$packaging/quillmere.thumbnailer"; do
  for t in $(sed -n 's/^MimeType=//p' "$f" | tr ';' ' '); do
    grep -q "type=\"$t\"" "$packaging/quillmere-mime.xml" || fail "$f names $t, which is not defined"
  done
done
grep -q '^Exec=quillmere [123] %f$' "$packaging/org.quillmere.Quillmere.Farm.desktop" || fail "the launcher opens no file"

# The thumbnailer's command line, with the file manager's %s, %i and %o.
mkdir -p "$tmp/bin"
ln -s "$render" "$tmp/bin/quillmere-render"
ln -s "$data" "$tmp/bin/data"
exec_line=$(sed -n 's/^Exec=//p' "$packaging/quillmere.thumbnailer")
printf 'Farm\001\000\001\000\007\000\120\000\120\000\024\000\000\000\003\000Cow\000' >"$tmp/one cow.fmp"
cp "$tmp/one cow.fmp" "$tmp/cow.fmp"
printf '\003\000Zoo\000\000\000\001\000\000\000cow     ' >"$tmp/zoo.fmb"
for input in "one cow.fmp" zoo.fmb; do
  command=$(printf '%s' "$exec_line" | sed "s|%s|128|; s|%i|'$tmp/$input'|; s|%o|'$tmp/thumb.png'|")
  rm -f "$tmp/thumb.png"
  PATH="$tmp/bin:$PATH" sh -c "$command" || fail "the thumbnailer failed on $input"
  file "$tmp/thumb.png" | grep -q 'PNG image data, 128 x 96' || fail "thumbnail of $input: $(file "$tmp/thumb.png")"
done
echo "file types and thumbnailer: ok"
