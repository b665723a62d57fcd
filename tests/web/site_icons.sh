#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The site's icons, made smaller by the build, have the packaged icons'
# very pixels (netpbm decodes both).
#   sh tests/web/site_icons.sh SITE_DIR SITE_FILES_LIST SOURCE_DIR
set -eu
site=$1
list=$2
source=$3
failed=0
checked=0
for icon in "$site"/icons/*.png; do
  grep -qx "icons/$(basename "$icon")" "$list" || continue
  name=$(basename "$icon" .png)
  size=${name##*-}
  case ${name%-*} in
    quillmere) id=org.quillmere.Quillmere ;;
    quillmere-farm) id=org.quillmere.Quillmere.Farm ;;
    quillmere-safari) id=org.quillmere.Quillmere.Safari ;;
    quillmere-main-street) id=org.quillmere.Quillmere.MainStreet ;;
    *) echo "$icon: an icon of no set"; failed=1; continue ;;
  esac
  packaged="$source/packaging/icons/hicolor/${size}x${size}/apps/$id.png"
  if [ "$(pngtopam -alphapam "$icon" | md5sum)" != "$(pngtopam -alphapam "$packaged" | md5sum)" ]; then
    echo "$icon: not the pixels of $packaged"
    failed=1
  fi
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "no icon in $site"; exit 1; }
exit $failed
