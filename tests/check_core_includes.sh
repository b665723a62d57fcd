#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of the program's own folders includes SDL or a header of
# the operating system; only platform/ may (and printer/ libpng).
cd "$1" || exit 2
bad=$(grep -n -E '#include *<(SDL|unistd|sys/|dirent|fcntl|windows|emscripten|png)' \
  core shell screen ui scene picture book print -r 2>/dev/null
  # The printer emulator writes its pages with libpng and needs nothing else.
  grep -n -E '#include *<(SDL|unistd|sys/|dirent|fcntl|windows|emscripten)' printer -r 2>/dev/null)
if [ -n "$bad" ]; then
  echo "host headers in the program's own folders:"
  echo "$bad"
  exit 1
fi
exit 0
