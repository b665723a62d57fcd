#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop notification goes out on the session bus as a Notify call, with
# no notify-send installed; without a bus it goes to notify-send (probe).
# A program started in a window with a settings line it cannot use says so
# in a notification (window). A private session bus of the test's own
# (dbus-run-session, its socket in the test's folder) is watched by
# dbus-monitor.
#
#   notify_test.sh probe NOTIFY_PROBE
#   notify_test.sh window QUILLMERE PROGRAM_DIR
#
# Exits 77 (skipped) only when dbus-run-session or dbus-monitor is missing,
# or (window) when no virtual X display can start.
set -u
mode=$1
probe=$2
program_dir=${3:-}
command -v dbus-run-session >/dev/null 2>&1 && command -v dbus-monitor >/dev/null 2>&1 || exit 77

if [ "${QM_NOTIFY_INSIDE:-}" != yes ]; then
    dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-notify.XXXXXX") || exit 1
    trap 'chmod -R u+w "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
    mkdir "$dir/bin" "$dir/home" "$dir/run"
    # A bus of the session type that starts no service of the machine's.
    cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    # A stand-in for notify-send that writes down its words.
    cat >"$dir/bin/notify-send" <<STANDIN
#!/bin/sh
printf '%s\n' "\$@" >"$dir/notify-send.log"
STANDIN
    chmod +x "$dir/bin/notify-send"
    export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config"
    export XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache" TMPDIR="$dir"
    export QM_NOTIFY_DIR="$dir" QM_NOTIFY_INSIDE=yes
    timeout 60 dbus-run-session --config-file="$dir/bus.conf" -- sh "$0" "$@"
    exit $?
fi

dir=$QM_NOTIFY_DIR
# Found before PATH is narrowed for the probe.
timeout=$(command -v timeout)
fail() {
    echo "FAIL: $*"
    [ -f "$dir/monitor.log" ] && cat "$dir/monitor.log"
    exit 1
}

dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
    >"$dir/monitor.log" 2>&1 &
monitor=$!
# The monitor is watching once it has said so.
i=0
while ! grep -q NameAcquired "$dir/monitor.log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "dbus-monitor did not start"
    sleep 0.05
done

if [ "$mode" = window ]; then
    # The program in a window, on a virtual display.
    bin=$probe
    . "$(dirname "$0")/x_display.sh"
    pids=$monitor
    trap 'for p in $pids; do kill "$p" 2>/dev/null; done' EXIT
    copy_program_disk
    mkdir -p "$XDG_CONFIG_HOME/quillmere" "$dir/a"
    printf 'paper = a4\nbogus = 1\nwindow = maybe\n' >"$XDG_CONFIG_HOME/quillmere/quillmere.conf"
    export QUILLMERE_SYSTEM_SETTINGS="$dir/none.conf" SDL_AUDIODRIVER=dummy
    start_display 640 480
    PATH="$dir/empty:/usr/bin:/bin" "$bin" --window --no-speech --program-dir "$program_dir" --drive "A=$dir/a" 1 \
        >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
    qm=$!
    pids="$pids $qm"
    i=0
    while ! grep -q 'Some settings could not be used' "$dir/monitor.log"; do
        i=$((i + 1))
        kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr.txt")"
        [ $i -gt 300 ] && fail "no notification of the settings"
        sleep 0.05
    done
    grep -qF 'string "2 lines of the settings files could not be used; '"'quillmere --check-settings'"' tells which."' \
        "$dir/monitor.log" || fail "the notice does not say how many lines"
    grep -qF 'string "dialog-warning"' "$dir/monitor.log" || fail "the notice has not its icon"
    # Standard error tells the lines, as before.
    i=0
    while [ "$(grep -c 'not used' "$dir/stderr.txt")" -lt 2 ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "standard error does not tell both lines: $(cat "$dir/stderr.txt")"
        sleep 0.05
    done
    grep -q "quillmere.conf:2: unknown setting 'bogus'; not used" "$dir/stderr.txt" || fail "$(cat "$dir/stderr.txt")"
    kill "$qm"
    wait "$qm" 2>/dev/null
    # With every line used, no notice at start.
    printf 'paper = a4\n' >"$XDG_CONFIG_HOME/quillmere/quillmere.conf"
    "$bin" --window --no-speech --program-dir "$program_dir" --drive "A=$dir/a" 1 >/dev/null 2>"$dir/stderr.txt" &
    qm=$!
    pids="$pids $qm"
    sleep 3
    kill -0 "$qm" 2>/dev/null || fail "the program ended: $(cat "$dir/stderr.txt")"
    [ "$(grep -c 'member=Notify' "$dir/monitor.log")" -eq 1 ] || fail "a notice with every line used"
    echo "ok"
    exit 0
fi

# On the bus, with no notify-send on the path (only the stand-in's folder
# and nothing else).
got=$(PATH="$dir/empty" "$timeout" 20 "$probe" "The printout is ready" "It is in /tmp as Farm 1.pdf") ||
    fail "the probe failed"
[ "$got" = bus ] || fail "sent as '$got', not on the bus"
# Words that are not UTF-8 go out escaped, and do not end the program.
got=$(PATH="$dir/empty" "$timeout" 20 "$probe" "Bad bytes" "$(printf 'in /tmp/\377x')") || fail "the probe failed on bytes"
[ "$got" = bus ] || fail "bytes sent as '$got', not on the bus"

i=0
while [ "$(grep -c 'member=Notify' "$dir/monitor.log")" -lt 2 ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "no two Notify calls on the bus"
    sleep 0.05
done
kill "$monitor" 2>/dev/null
wait "$monitor" 2>/dev/null
for word in 'string "Quillmere"' 'string "document-print"' 'string "The printout is ready"' \
    'string "It is in /tmp as Farm 1.pdf"' 'int32 -1' 'string "in /tmp/\xffx"' \
    'interface=org.freedesktop.Notifications; member=Notify'; do
    grep -qF "$word" "$dir/monitor.log" || fail "the Notify call has no '$word'"
done
[ -e "$dir/notify-send.log" ] && fail "notify-send was started as well"

# Without a bus: notify-send, given the same words.
got=$(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$dir/home" PATH="$dir/bin:/usr/bin:/bin" \
    "$timeout" 20 "$probe" "The printout is ready" "It is in /tmp") || fail "the probe failed without a bus"
[ "$got" = notify-send ] || fail "without a bus sent as '$got'"
i=0
while [ ! -s "$dir/notify-send.log" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "notify-send was not started"
    sleep 0.05
done
grep -qx "The printout is ready" "$dir/notify-send.log" || fail "notify-send was given $(cat "$dir/notify-send.log")"
# Neither: nothing sent, nothing else done.
got=$(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$dir/home" PATH="$dir/empty" "$timeout" 20 "$probe" a b)
[ "$got" = none ] || fail "with neither sent as '$got'"
echo "ok"
