#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpus of every libFuzzer target into tests/fuzz/corpus/,
# from the program disk in data/ and pictures the program itself saves.
#   sh tools/make_fuzz_seeds.sh [QUILLMERE_BINARY]
# (default: build/release/quillmere; build the release preset first).
set -e
cd "$(dirname "$0")/.."
bin=${1:-build/release/quillmere}
corpus=tests/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

byte() { printf "\\$(printf '%03o' "$1")"; }

rm -rf "$corpus"
mkdir -p "$corpus/fuzz_picture" "$corpus/fuzz_picture_resave" "$corpus/fuzz_resources" "$corpus/fuzz_key_script"
mkdir -p "$corpus/fuzz_printer"
mkdir -p "$corpus/fuzz_book"
mkdir -p "$corpus/fuzz_user_dirs"
mkdir -p "$corpus/fuzz_settings"
mkdir -p "$work/A"

# A picture of each scene set: two objects, one flipped, and a caption.
# The fuzzers' first byte chooses the set; bit 7 set means the set's name
# is part of the rest rather than put in front by the fuzzer.
set=0
for objects in "cow barn fmp Farm" "lion zebra sfp Safari" "bus bank msp Main_Str"; do
  set -- $objects
  keys="Enter \"s\" Enter Enter \"$1\" Enter Right*6 Down*3 Enter \"d\" Enter \"$2\" Enter Left*8 \"-\"*10 Enter"
  keys="$keys \"f\" Enter \"$1\" Enter \"w\" Enter \"A picture\" Esc F1 \"s\" Enter \"a\" Enter \"full\" Enter Space Wait:1"
  printf '%s\n' "$keys" >"$work/keys.txt"
  "$bin" --headless --keys "$work/keys.txt" --program-dir data --drive A="$work/A" $((set + 1)) >/dev/null
  name_length=$(printf '%s' "$4" | wc -c)
  for target in fuzz_picture fuzz_picture_resave; do
    { byte $set; tail -c +$((name_length + 1)) "$work/A/full.$3"; } >"$corpus/$target/full-$3"
    { byte $set; printf '\0\0\0\0\0\0\0'; } >"$corpus/$target/empty-$3"
    { byte $((set + 128)); cat "$work/A/full.$3"; } >"$corpus/$target/named-$3"
  done
  set=$((set + 1))
done

# A Farm picture whose caption is not ASCII, with its text trailer (the
# kept test file).
for target in fuzz_picture fuzz_picture_resave; do
  { byte 128; cat tests/fixtures/trailer-picture.fmp; } >"$corpus/$target/trailer-fmp"
done

# Books: the empty book, a title of 3, an author of 4 and two pages (one
# with a reserved word), and a book the program saves from the Farm
# picture above, with its title and author.
printf '\0\0\0\0\0\0' >"$corpus/fuzz_book/empty"
printf '\003\000Cow\000\004\000Anna\002\000\000\000COW     \064\022BARN    ' >"$corpus/fuzz_book/two-pages"
# A book whose title and author are not ASCII: their ASCII forms, one
# page, then the text trailer with the full texts.
printf '\010\000Mi arbol\004\000Nuno\001\000\000\000COW     QMTX\024\000\002\011\000Mi \303\241rbol\003\005\000Nu\303\261o' \
    >"$corpus/fuzz_book/trailer"
keys="Space Enter \"s\" Enter \"a\" \"e\" Enter \"a\" Enter Enter Enter Esc \"t\" Enter \"A Farm Book\" Enter"
keys="$keys \"Me\" Enter Esc \"s\" Enter \"a\" Enter Enter \"book\" Enter Space Wait:1"
printf '%s\n' "$keys" >"$work/book-keys.txt"
"$bin" --headless --keys "$work/book-keys.txt" --program-dir data --drive A="$work/A" 1 >/dev/null
cp "$work/A/book.fmb" "$corpus/fuzz_book/saved"

# Every fixed program-disk file (set 0), and the first object file of each
# set and an object file shared by the sets: byte set + 3 * choice.
choice=0
for file in pointer.dat letters.cap letters.alf numerals.num punc.pnc char_sq.dat z.dat; do
  { byte $((choice * 3)); cat "data/$file"; } >"$corpus/fuzz_resources/$file"
  choice=$((choice + 1))
done
{ byte $((0 + 3 * 7)); cat data/barn.fmx; } >"$corpus/fuzz_resources/barn.fmx"
{ byte $((1 + 3 * 7)); cat data/alligato.sfx; } >"$corpus/fuzz_resources/alligato.sfx"
{ byte $((2 + 3 * 7)); cat data/ambulanc.msx; } >"$corpus/fuzz_resources/ambulanc.msx"
{ byte $((0 + 3 * 8)); cat data/boy.gnx; } >"$corpus/fuzz_resources/boy.gnx"

# Key scripts: every token form, and the scripts above.
printf '%s\n' '"a\"b\\" -- a comment "not typed"' 'Up*2 #7 #0 Wait:3 F10 Space*0 Enter Esc Backspace Tab' \
  'Down Left Right PgUp PgDn Home End Ins Del F1 F2 F3 F4 F5 F6 F7 F8 F9 "xy"*3' >"$corpus/fuzz_key_script/tokens"
cp "$work/keys.txt" "$corpus/fuzz_key_script/save"
printf '%s\n' 'Enter "l" Enter "a" Enter Wait:1' >"$corpus/fuzz_key_script/load"
printf '%s\n' 'Tap:0,0 Tap:319,199*3 "a" Tap:160,90 Enter' >"$corpus/fuzz_key_script/taps"
printf '%s\n' 'Enter Pick:1 Pick:0 Pick:cow Enter Pick:save Pick:drive_a Pick:ready Pick:name_it Pick:28*2' >"$corpus/fuzz_key_script/picks"

# Message catalogues: the program disk's, cut to the fuzzers' 8192 bytes,
# and a small one of two languages with names to fill.
mkdir -p "$corpus/fuzz_catalogue"
head -c 8192 data/messages.cat >"$corpus/fuzz_catalogue/program-disk"
printf 'QUILLMERE CATALOGUE 2\nENGLISH 3\n%%s, by %%s\nBook\nCannot find %%s\nLANGUAGE fr\n\nLivre\nIntrouvable : %%s\nLANGUAGE de\n%%s, von %%s\n\n\nEND\n' \
  >"$corpus/fuzz_catalogue/two-languages"

# Printer streams. The first byte: the family (0-2), 4 for Letter paper, 8
# to render the sheets too. A dump of a farm picture the program printed,
# cut to the fuzzers' 8192 bytes, and a page of text, spacing and bit-image
# commands.
for family in 0 1 2; do
  { byte $((family + 4 + 8)); head -c 8191 tests/fixtures/farm-picture.prn; } >"$corpus/fuzz_printer/farm-$family"
done
{ byte 8; printf 'Hi\r\n\033A\010\033K\003\000\200\101\044\0333\030\n\033*\004\002\000\377\001\014x'; } \
  >"$corpus/fuzz_printer/commands"
# user-dirs.dirs files: as the desktop writes them, and with an absolute,
# an escaped and a relative Documents folder.
cat >"$corpus/fuzz_user_dirs/desktop" <<'EOF'
# This file is written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_DOWNLOAD_DIR="$HOME/Downloads"
XDG_DOCUMENTS_DIR="$HOME/Documents"
XDG_MUSIC_DIR="$HOME/Music"
EOF
printf '%s\n' 'XDG_DOCUMENTS_DIR="/srv/school/papers/"' '  XDG_DOCUMENTS_DIR = "$HOME/My \"Files\""' \
  'XDG_DOCUMENTS_DIR="Documents"' 'XDG_DOCUMENTS_DIR="$HOME' >"$corpus/fuzz_user_dirs/forms"

# Settings files: the README's classroom example and lines of every kind.
cat >"$corpus/fuzz_settings/classroom" <<'EOF'
# /etc/quillmere/quillmere.conf
drive-a = /srv/classroom/pictures
printouts = /srv/classroom/printouts
print-command = lp -d Classroom
paper = a4
quit = off
prints-per-minute = 2
EOF
printf 'window = on\nbright=maybe\ncolour = red\njust words\n  DRIVE-B =  /x#1  \r\nprinter-family =\n=\n' \
  >"$corpus/fuzz_settings/lines"

# The --fault option's forms.
mkdir -p "$corpus/fuzz_fault_option"
for fault in printer:1:3 drive:A:2:1 drive:d:40:7 program:1:2 full:0; do
  printf '%s' "$fault" >"$corpus/fuzz_fault_option/$(printf '%s' "$fault" | tr ':' '-')"
done

# PROPFIND answers as WebDAV servers write them: prefixed elements, a
# default namespace with entities, CDATA and a comment.
mkdir -p "$corpus/fuzz_multistatus"
cat >"$corpus/fuzz_multistatus/prefixed" <<'EOF2'
<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:">
<D:response><D:href>/class/3b/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype><D:getetag>"d"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/class/3b/farm.fmp</D:href><D:propstat><D:prop><D:resourcetype/><D:getetag>"1234-21"</D:getetag><D:getcontentlength>21</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
</D:multistatus>
EOF2
cat >"$corpus/fuzz_multistatus/default-namespace" <<'EOF2'
<multistatus xmlns="DAV:"><!-- a note --><response><href>http://h/x/My%20Farm.FMP</href><propstat><prop><getetag>W/&quot;w&amp;1&quot;</getetag><getcontentlength> 7 </getcontentlength></prop></propstat></response>
<response><href>/x/book.fmb</href><propstat><prop><getetag><![CDATA["c<d"]]></getetag></prop></propstat></response><response><href>/x/&#65;.fmp</href></response></multistatus>
EOF2

# The panel's word pictures: the file as shipped, and one of two small
# pictures (5 x 2 with padding slots, and 1 x 1).
mkdir -p "$corpus/fuzz_panel_pictures"
cp data/panel.pix "$corpus/fuzz_panel_pictures/panel.pix"
{ printf 'QPIX\002\000save\0\0\0\0\0\0\0\0\0\0\0\0\005\000\002\000\000\000\033\100\344\200';
  printf 'drive_a\0\0\0\0\0\0\0\0\0\001\000\001\000\000\000\300'; } >"$corpus/fuzz_panel_pictures/two"
