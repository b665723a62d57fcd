#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# when any is missing.
set -e
packages="g++ cmake make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth python3-pil python3-numpy fonts-noto-color-emoji librsvg2-bin
  clang libclang-rt-14-dev"
# The Ninja generator, and the format and tidy checks of tools/check_style.sh.
packages="$packages ninja-build clang-format clang-tidy"
# pbmtoepson and pdftoppm/pdfinfo: an independent maker of printer streams and
# reader of PDFs for the virtual printer's tests.
packages="$packages netpbm poppler-utils"
# The desktop front end's tests in a real window on a virtual display.
packages="$packages xvfb xdotool openbox x11-apps x11-utils imagemagick"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
