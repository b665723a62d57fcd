#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the program and the tests need,
# when any is missing.
set -e
packages="g++ cmake make pkg-config libsdl2-dev libpng-dev libespeak-ng-dev espeak-ng-data libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth python3-pil python3-numpy fonts-noto-color-emoji librsvg2-bin
  clang libclang-rt-14-dev"
# The Ninja generator, and the format and tidy checks of tools/check_style.sh.
packages="$packages ninja-build clang-format clang-tidy"
# pbmtoepson and pdftoppm/pdfinfo: an independent maker of printer streams and
# reader of PDFs for the virtual printer's tests.
packages="$packages netpbm poppler-utils"
# The bounds tests and benchmarks: memory limits (prlimit), private mounts
# of a tiny folder (unshare), the memory a run took (time).
packages="$packages util-linux time"
# The desktop notifications on the session bus: libdbus-1's headers, and the
# bus and its monitor for their test.
packages="$packages libdbus-1-dev dbus-daemon dbus-bin"
# The desktop front end's tests in a real window on a virtual display.
packages="$packages xvfb xdotool openbox x11-apps x11-utils imagemagick"
# The Debian package (CPack with dpkg-shlibdeps), the validators of its launchers and metainfo, starting them.
packages="$packages dpkg-dev file desktop-file-utils appstream"
# The package's checker (tools/package_check.sh) and the Flatpak manifest's readers in its test.
packages="$packages lintian python3-yaml flatpak-builder"
# The file types and the thumbnailer checked as the desktop sees them.
packages="$packages shared-mime-info libglib2.0-bin libxml2-utils"
# Remote drives: libcurl's headers (the library is opened at run time), and
# the WebDAV servers the tests start: lighttpd with mod_webdav, and Apache's
# mod_dav, the server the drive check must flag.
packages="$packages libcurl4-openssl-dev lighttpd lighttpd-mod-webdav apache2"
# Languages: gettext's tools check the translators' files, and pcf2bdf reads
# the 6 x 10 bitmap font of xfonts-base the extra letters come from.
packages="$packages gettext pcf2bdf xfonts-base"
# The browser build and its tests: emscripten, terser (the site's scripts
# minified), zopfli (its code and disk compressed), Chromium, Node.js and npm.
web_packages="emscripten node-acorn terser zopfli chromium nodejs npm"
missing=""
for p in $packages $web_packages; do
  # A Node.js that brings its own npm counts for npm.
  [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
# The browser tests' driver for Chromium, pinned in tests/web/package-lock.json.
if [ ! -d "$(dirname "$0")/../tests/web/node_modules/playwright-core" ]; then
  (cd "$(dirname "$0")/../tests/web" && npm ci --no-audit --no-fund)
fi
