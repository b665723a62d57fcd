#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of the program's own folders or of the entry points in
# app/ includes SDL, a browser header or a header of the operating system;
# only platform/ may (and printer/ libpng). Any header named NAME.h in angle
# brackets counts: the C++ library's own headers have no ".h".
cd "$1" || exit 2
bad=$(grep -n -E '#include *<([^>]*\.h|SDL[^>]*)>' core shell screen ui scene picture book print app -r 2>/dev/null
  # The printer emulator writes its pages with libpng and needs nothing else.
  grep -n -E '#include *<([^>]*\.h|SDL[^>]*)>' printer -r 2>/dev/null | grep -v -E '#include *<png\.h>')
if [ -n "$bad" ]; then
  echo "host headers in the program's own folders:"
  echo "$bad"
  exit 1
fi
exit 0
