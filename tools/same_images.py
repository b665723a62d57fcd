#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compare two folders of PNG images by their pixels.

    tools/same_images.py DIR1 DIR2

Exit 0 when both hold the same relative file names with the same pixels,
1 otherwise (the differences are listed).
"""
import os
import sys

from PIL import Image


def names(root):
    found = set()
    for folder, _, files in os.walk(root):
        for f in files:
            found.add(os.path.relpath(os.path.join(folder, f), root))
    return found


def main():
    a, b = sys.argv[1], sys.argv[2]
    left, right = names(a), names(b)
    bad = sorted(left ^ right)
    for name in sorted(left & right):
        with Image.open(os.path.join(a, name)) as x, Image.open(os.path.join(b, name)) as y:
            if x.size != y.size or x.convert('RGBA').tobytes() != y.convert('RGBA').tobytes():
                bad.append(name)
    for name in bad:
        print('differs or missing: %s' % name)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
