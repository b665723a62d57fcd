#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A save in the real window to a drive on a WebDAV server: lighttpd with
# mod_webdav is started in the test's own folder on a free port of
# 127.0.0.1, the program's drive A: is its folder's URL, keys typed with
# xdotool draw a cow and save it as "farm", and the server must then hold
# byte for byte the picture a headless run saves to a folder after the same
# keys. Both the server and the program are ended by their process ids.
#
#   remote_drive_test.sh QUILLMERE PROGRAM_DIR
#
# Exits 77 (skipped) when the virtual display or lighttpd cannot start.
set -u
bin=$1
program_dir=$2

. "$(dirname "$0")/x_display.sh"
start_test "qm-remote-drive"
copy_program_disk
fail() {
    echo "FAIL: $*"
    exit 1
}

if [ ! -x /usr/sbin/lighttpd ] || [ ! -f /usr/lib/lighttpd/mod_webdav.so ]; then
    echo "lighttpd with mod_webdav is not installed (apt-get install lighttpd lighttpd-mod-webdav); skipped"
    exit 77
fi

# ---- the server
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$dir/server/www/dav" "$dir/server/upload" "$dir/head"
cat >"$dir/server/lighttpd.conf" <<CONF
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$dir/server/www"
server.upload-dirs = ("$dir/server/upload")
server.errorlog = "$dir/server/error.log"
server.modules = ("mod_webdav")
webdav.activate = "enable"
webdav.is-readonly = "disable"
CONF
/usr/sbin/lighttpd -D -f "$dir/server/lighttpd.conf" >"$dir/server/out.log" 2>&1 &
pids="$pids $!"
propfind() {
    python3 - "$port" <<'PY'
import http.client, sys
try:
    c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=2)
    c.request("PROPFIND", "/dav/", headers={"Depth": "0"})
    print(c.getresponse().status)
except Exception:
    print(0)
PY
}
tries=0
until [ "$(propfind)" = 207 ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "lighttpd did not answer: $(cat "$dir/server/out.log" "$dir/server/error.log")"
    sleep 0.1
done
url="http://127.0.0.1:$port/dav/"

# ---- the same keys for both front ends: Picture, a new picture, draw a
# cow where Zibo stands, save it as "farm" on drive A.
headless_keys='Enter "s" Enter Enter "cow" Enter Enter "s" Enter "a" Enter "farm" Enter Space'
desktop_keys='Return s Return Return c o w Return Return s Return a Return f a r m Return space'
printf '%s\n' "$headless_keys" >"$dir/keys.txt"
"$bin" --headless --keys "$dir/keys.txt" --program-dir "$program_dir" --drive "A=$dir/head" 1 >/dev/null ||
    fail "the headless run failed"
[ -f "$dir/head/farm.fmp" ] || fail "the headless run saved no picture"
: >"$dir/none.txt"
"$bin" --headless --keys "$dir/none.txt" --screen-out "$dir/menu.png" --program-dir "$program_dir" \
    --drive "A=$dir/head" 1 >/dev/null || fail "the headless run failed"

start_display 1024 768
SDL_AUDIODRIVER=dummy "$bin" --window --no-speech --program-dir "$program_dir" --drive "A=$url" 1 \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
qm=$!
pids="$qm $pids"
await_window
await_picture "$wid" "$dir/menu.png" || fail "the main menu never showed: $differ pixels differ"
# shellcheck disable=SC2086
xdotool key --delay 40 $desktop_keys

# Saved on the server, whole.
tries=0
until cmp -s "$dir/head/farm.fmp" "$dir/server/www/dav/farm.fmp"; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "the server holds no picture like the headless run's: $(ls -la "$dir/server/www/dav") $(cat "$dir/stderr.txt")"
    sleep 0.1
done
[ "$(ls "$dir/server/www/dav")" = farm.fmp ] || fail "the server holds more than the picture: $(ls -a "$dir/server/www/dav")"

end_program
echo "ok"
exit 0
