#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a file of the program includes a header of a folder above its own.

The program's folders, from the bottom up. A file may include headers of its
own folder and of the folders below it, never of one above. printer/, the
nine-pin emulator and its page writers, needs nothing of the others; app/,
the entry points, stands above every folder. No file is exempt.
"""
import pathlib
import re
import sys

LAYERS = ["printer", "platform", "core", "screen", "ui", "scene", "print", "picture", "book", "shell", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(relative: str) -> int:
    return LAYERS.index(relative.split("/", 1)[0])


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    faults = []
    for folder in LAYERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(root).as_posix()
            own = layer_of(relative)
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                top = target.split("/", 1)[0]
                if "/" not in target or top not in LAYERS:
                    faults.append(f"{relative}:{number}: {target} is in no layer")
                elif LAYERS.index(top) > own:
                    faults.append(f"{relative}:{number}: {target} is above {folder}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
