#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Flatpak's command, what `flatpak run org.quillmere.Quillmere` starts.
# The program itself needs the number of a scene set; run with no argument
# at all, this starts the Farm set. Any argument goes to the program as it
# is, so options and a set number or a file work as on the command line.
# The launchers run the program directly with their own set.
if [ "$#" -eq 0 ]; then
    set -- 1
fi
exec "$(dirname "$0")/quillmere" "$@"
