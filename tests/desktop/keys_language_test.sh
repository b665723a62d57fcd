#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop window's on-screen keys in the program's language: on a
# virtual X display xdotool clicks the window's own keys only (Enter, Space,
# Enter, Enter: Picture, a new picture, draw) and then a letter beyond ASCII
# at the object's name, in Polish with the ABC keys (ł) and in Ukrainian
# with the national keys (ж); the picture shown must be pixel for pixel the
# headless front end's after those keys, the letter typed at the prompt.
#
#   keys_language_test.sh QUILLMERE PROGRAM_DIR PANEL_PROBE
#
# Exits 77 (skipped) only when the virtual display cannot start.
set -u
bin=$1
program_dir=$2
probe=$3

. "$(dirname "$0")/x_display.sh"
start_test "qm-keys-language"
copy_program_disk
fail() { keep_and_fail "$@"; }

width=1920
height=1080
start_display $width $height
: >"$dir/none.txt"

# typed_in LANGUAGE KEYS LETTER
typed_in() {
    language=$1
    keys=$2
    letter=$3
    rm -rf "$dir/head" "$dir/desk"
    mkdir -p "$dir/head" "$dir/desk"
    printf 'Enter Space Enter Enter "%s"\n' "$letter" >"$dir/keys.txt"
    "$bin" --headless --language "$language" --keys "$dir/keys.txt" --screen-out "$dir/typed.png" \
        --program-dir "$program_dir" --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"
    "$bin" --headless --language "$language" --keys "$dir/none.txt" --screen-out "$dir/menu.png" \
        --program-dir "$program_dir" --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"

    SDL_AUDIODRIVER=dummy "$bin" --language "$language" --keyboard "$keys" --picture-panel off \
        --program-dir "$program_dir" --drive "A=$dir/desk" 1 >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
    qm=$!
    pids="$qm $pids"

    # The keys stand where the window's layout puts them, in the
    # language's rows: 48-pixel keys at the virtual display's 100 dots per
    # inch, the window covering the display.
    place() {  # LABEL -> $px $py $pw $ph (the picture), $kx $ky (the key's centre)
        set -- $("$probe" key $width $height 48 "$keys" "$language" "$1") || fail "no key $1 in $language $keys"
        px=$1 py=$2 pw=$3 ph=$4 kx=$5 ky=$6
    }
    click_key() {
        place "$1"
        xdotool mousemove "$kx" "$ky" click 1
        sleep 0.4
    }
    place Enter
    shows_at "$dir/menu.png" "$pw" "$ph" "$px" "$py" ||
        fail "$language: the main menu never showed at ${pw}x${ph}+${px}+${py} ($differ pixels differ)"
    click_key Enter
    click_key Space
    click_key Enter
    click_key Enter
    click_key "$letter"
    shows_at "$dir/typed.png" "$pw" "$ph" "$px" "$py" ||
        fail "$language: the window shows $differ pixels other than the headless picture with $letter typed"
    end_program
}

typed_in pl abc ł
typed_in uk qwerty ж
echo "ok"
exit 0
