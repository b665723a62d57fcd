#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a finished build, installs it with apt,
# runs the installed /usr/bin/quillmere headless with a key script against
# its installed program disk and a temporary drive, compares the screen with
# the build tree's program, and removes the package again.
#
#   package_test.sh BUILD_DIR SOURCE_DIR BUILT_QUILLMERE
#
# Exit 0 when all holds, 1 on a fault, 77 (skipped) when not root, without
# apt, or when a quillmere package or /usr/bin/quillmere is there already
# (it is never replaced or removed).
BUILD=$1
SOURCE=$2
BUILT=$3

skip() { echo "package_test: $*; skipped"; exit 77; }
fail() { echo "package_test: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "not root"
command -v apt-get >/dev/null && command -v dpkg-shlibdeps >/dev/null && command -v flock >/dev/null \
  || skip "apt-get, dpkg-shlibdeps or flock missing"

# One install at a time on this machine: runs of the test in other build
# trees wait here.
exec 9>/tmp/quillmere-package-test.lock
flock 9

installed() { dpkg-query -W -f='${Status}' quillmere 2>/dev/null | grep -q "install ok installed"; }
installed && skip "a quillmere package is installed already"
[ -e /usr/bin/quillmere ] && skip "/usr/bin/quillmere exists already"

TMP=$(mktemp -d /tmp/qm-package-test.XXXXXX) || exit 1
chmod 755 "$TMP"  # apt reads the package as its own user
ours=0
cleanup() {
  if [ $ours -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 quillmere >"$TMP/purge.log" 2>&1 \
      || { cat "$TMP/purge.log"; dpkg --purge quillmere; }
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1 \
  || { cat "$TMP/cpack.log"; fail "cpack failed"; }
deb=$(ls "$TMP"/pkg/quillmere_*_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"
chmod 644 "$deb"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package's dependencies lack SDL2: $(dpkg-deb -f "$deb" Depends)"

ours=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "$deb" >"$TMP/install.log" 2>&1 \
  || { cat "$TMP/install.log"; fail "apt-get install failed"; }
for f in /usr/bin/quillmere /usr/bin/quillmere-printer /usr/share/quillmere/data/letters.cap /usr/share/quillmere/data/cow.fmx /usr/share/quillmere/data/panel.pix \
         /usr/share/applications/org.quillmere.Quillmere.Farm.desktop \
         /usr/share/applications/org.quillmere.Quillmere.Safari.desktop \
         /usr/share/applications/org.quillmere.Quillmere.MainStreet.desktop \
         /usr/share/icons/hicolor/48x48/apps/org.quillmere.Quillmere.Farm.png \
         /usr/share/icons/hicolor/256x256/apps/org.quillmere.Quillmere.png \
         /usr/share/metainfo/org.quillmere.Quillmere.metainfo.xml \
         /usr/share/man/man6/quillmere.6.gz /usr/share/man/man1/quillmere-printer.1.gz /usr/share/doc/quillmere/NOTICE /usr/share/doc/quillmere/README.md.gz /usr/share/doc/quillmere/copyright \
         /usr/share/doc/quillmere/changelog.gz /usr/lib/quillmere/modules/quillmere-desktop.so; do
  [ -e "$f" ] || fail "$f not installed"
done

# The installed program finds its program disk by itself.
mkdir -p "$TMP/home" "$TMP/installed" "$TMP/built"
HOME="$TMP/home" XDG_CONFIG_HOME='' XDG_DATA_HOME='' /usr/bin/quillmere --help >"$TMP/help.txt" \
  || fail "quillmere --help failed"
grep -q "program disk  /usr/share/quillmere/data$" "$TMP/help.txt" || { cat "$TMP/help.txt"; fail "the installed program does not use its installed disk"; }

# A cow drawn, moved and saved on drive A:, then the picture menu again.
cat >"$TMP/keys.txt" <<'EOF'
Enter "s" Enter
Enter "cow" Enter Right*6 Down*3 Enter
"d" Enter "barn" Enter Left*8 "-"*10 Enter
"s" Enter "a" Enter "farm" Enter Space Wait:1
EOF
run() {
  program=$1 drive=$2
  shift 2
  HOME="$TMP/home" "$program" --headless --keys "$TMP/keys.txt" --drive A="$drive" \
    --screen-dump "$drive.bin" --screen-out "$drive.png" "$@" 1 </dev/null >/dev/null
}
run /usr/bin/quillmere "$TMP/installed" || fail "the installed program failed"
run "$BUILT" "$TMP/built" --program-dir "$SOURCE/data" || fail "the built program failed"
[ -s "$TMP/installed/farm.fmp" ] || fail "the installed program saved no picture"
cmp -s "$TMP/installed.bin" "$TMP/built.bin" || fail "the installed program's screen differs from the build's"
cmp -s "$TMP/installed/farm.fmp" "$TMP/built/farm.fmp" || fail "the saved pictures differ"

# Each launcher starts the program under a display server of its own: its
# window opens and stays (a program that misses its disk ends at once).
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  # A display number of the test's own range that is free. The server never
  # resets when a launcher's program closes (-noreset): a program that
  # connects while it resets is refused and would count as a launcher that
  # opened no window.
  xvfb=""
  for n in 81 82 83 84 85 86 87 88 89; do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$TMP/display" 2>"$TMP/xvfb.log" &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$TMP/display" ] && break; kill -0 $xvfb 2>/dev/null || break; sleep 0.1; done
    [ -s "$TMP/display" ] && break
    kill $xvfb 2>/dev/null
    xvfb=""
  done
  [ -n "$xvfb" ] || fail "Xvfb did not start on any of :81 to :89"
  display=":$(cat "$TMP/display")"
  # Ended, or a zombie nobody reaps (the launcher's child is not ours).
  gone() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
  for launcher in Farm Safari MainStreet; do
    desktop=/usr/share/applications/org.quillmere.Quillmere.$launcher.desktop
    if command -v gtk-launch >/dev/null; then
      DISPLAY=$display HOME="$TMP/home" gtk-launch "$(basename "$desktop")" >"$TMP/launch.log" 2>&1
    else
      DISPLAY=$display HOME="$TMP/home" sh -c "$(sed -n 's/^Exec=//p' "$desktop") &" >"$TMP/launch.log" 2>&1
    fi
    window=""
    for _ in $(seq 300); do
      window=$(DISPLAY=$display xdotool search --name '^Quillmere( - .*)?$' 2>/dev/null | head -n 1)
      [ -n "$window" ] && break
      sleep 0.1
    done
    pid=$(DISPLAY=$display xdotool getwindowpid "$window" 2>/dev/null)
    sleep 1
    if [ -z "$window" ] || [ -z "$pid" ] || gone "$pid"; then
      cat "$TMP/launch.log"; kill $xvfb; fail "the $launcher launcher opened no window that stayed"
    fi
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q "^quillmere [123] $" \
      || { kill "$pid" $xvfb; fail "the $launcher launcher ran $(tr '\0' ' ' <"/proc/$pid/cmdline")"; }
    kill "$pid"
    for _ in $(seq 50); do gone "$pid" && break; sleep 0.1; done
  done
  kill $xvfb
  wait $xvfb 2>/dev/null
else
  echo "package_test: Xvfb or xdotool missing; the launchers were not started"
fi

ours=0
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 quillmere >"$TMP/purge.log" 2>&1 \
  || { cat "$TMP/purge.log"; fail "apt-get purge failed"; }
installed && fail "the package is still installed"
for f in /usr/bin/quillmere /usr/bin/quillmere-printer /usr/share/quillmere \
         /usr/share/applications/org.quillmere.Quillmere.Farm.desktop; do
  [ -e "$f" ] && fail "$f left behind"
done
echo "package_test: $(basename "$deb") installs, runs from its own disk and removes cleanly"
exit 0
