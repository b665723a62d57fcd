#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program reads aloud through its own sound output: on a virtual
# X display, with SDL's disk audio driver writing what the sound device would
# play to a file, the main menu's words must reach that file as sound (not
# silence); with --no-speech nothing may be played; without voice data the
# program says so in one line and goes on, silent.
#
#   speech_test.sh QUILLMERE PROGRAM_DIR
#
# Exits 77 (skipped) when the virtual display cannot start or eSpeak NG is
# not installed.
set -u
bin=$1
program_dir=$2

. "$(dirname "$0")/x_display.sh"
start_test "qm-speech"
copy_program_disk
fail() {
    echo "FAIL: $*"
    exit 1
}

ldconfig -p 2>/dev/null | grep -q 'libespeak-ng.so.1' || { echo "eSpeak NG is not installed; skipped"; exit 77; }

mkdir -p "$dir/drive" "$dir/no-voice"

start_display 1280 1024
export SDL_AUDIODRIVER=disk

# Samples louder than a whisper in the raw 16-bit file $1.
loud_samples() {
    [ -f "$1" ] || { echo 0; return; }
    od -An -v -t d2 -w2 "$1" | awk '$1 > 1000 || $1 < -1000 { n++ } END { print n + 0 }'
}

# start NAME [OPTION]...: the program, its sound to $dir/NAME.raw
start() {
    name=$1
    shift
    SDL_DISKAUDIOFILE="$dir/$name.raw" "$bin" --window "$@" --program-dir "$program_dir" --drive "A=$dir/drive" 1 \
        >"$dir/$name.out" 2>"$dir/$name.err" &
    qm=$!
    pids="$qm $pids"
    tries=0
    until [ -n "$(xdotool search --name '^Quillmere - Farm$' 2>/dev/null | head -n 1)" ]; do
        tries=$((tries + 1))
        kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/$name.err")"
        [ $tries -gt 100 ] && fail "no window"
        sleep 0.1
    done
}

# A spoken run: the main menu's rows are read when it first shows, then
# the row each Space lands on.
start spoken
tries=0
until [ "$(loud_samples "$dir/spoken.raw")" -gt 4000 ]; do
    tries=$((tries + 1))
    [ $tries -gt 150 ] && fail "the main menu was never heard ($(loud_samples "$dir/spoken.raw") loud samples)"
    sleep 0.1
done
xdotool key --delay 30 space space space
sleep 1
kill "$qm"
wait "$qm" 2>/dev/null
grep -q 'does not read aloud' "$dir/spoken.err" && fail "the voice was missing: $(cat "$dir/spoken.err")"

# Without speech, the same keys play nothing.
start quiet --no-speech
sleep 1
xdotool key --delay 30 space space space
sleep 1
kill "$qm"
wait "$qm" 2>/dev/null
[ "$(loud_samples "$dir/quiet.raw")" -eq 0 ] || fail "--no-speech played sound"

# Without voice data: one line says so, and the program goes on with its keys.
ESPEAK_DATA_PATH="$dir/no-voice" start mute
sleep 1
xdotool key --delay 30 space space space
sleep 1
kill -0 "$qm" 2>/dev/null || fail "the program without a voice ended: $(cat "$dir/mute.err")"
kill "$qm"
wait "$qm" 2>/dev/null
[ "$(grep -c 'does not read aloud' "$dir/mute.err")" -eq 1 ] || fail "without a voice: $(cat "$dir/mute.err")"
[ "$(loud_samples "$dir/mute.raw")" -eq 0 ] || fail "without a voice, sound was played"
echo "speech reached the sound output: $(loud_samples "$dir/spoken.raw") loud samples"
