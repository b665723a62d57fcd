#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Print every character the program's font draws, read from the program
disk's font files: one code point a line as hexadecimal digits (0041), or
with --text all of them as one line of UTF-8.  The space, which takes a
cell without a glyph, is among them.

    tools/font_chars.py [--text] [DATA_DIR]

Exit 1 when a font file is missing or damaged.
"""
import argparse
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

OWN = [('letters.cap', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), ('letters.alf', 'abcdefghijklmnopqrstuvwxyz'),
       ('numerals.num', '0123456789'), ('punc.pnc', ';,.:?()-_\'"!')]
EXTRA = 'letters.uni'


def record_length(data, at):
    if len(data) - at < 6:
        raise ValueError('cut image record')
    w, h, phase = struct.unpack_from('<3H', data, at)
    return 6 + (phase + w + 3) // 4 * h


def own_chars(folder):
    out = {' '}
    for name, chars in OWN:
        with open(os.path.join(folder, name), 'rb') as f:
            data = f.read()
        at = 0
        for ch in chars:
            at += record_length(data, at)
            if at > len(data):
                raise ValueError('%s is cut short' % name)
            out.add(ch)
    return out


def extra_chars(folder):
    with open(os.path.join(folder, EXTRA), 'rb') as f:
        data = f.read()
    if len(data) < 2:
        raise ValueError('%s is cut short' % EXTRA)
    (count,) = struct.unpack_from('<H', data, 0)
    at, out = 2, set()
    for _ in range(count):
        if len(data) - at < 4:
            raise ValueError('%s is cut short' % EXTRA)
        (code,) = struct.unpack_from('<I', data, at)
        at += 4 + record_length(data, at + 4)
        if at > len(data):
            raise ValueError('%s is cut short' % EXTRA)
        out.add(chr(code))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--text', action='store_true', help='print the characters as one line of UTF-8')
    ap.add_argument('data', nargs='?', default=os.path.join(ROOT, 'data'))
    args = ap.parse_args()
    try:
        chars = sorted(own_chars(args.data) | extra_chars(args.data))
    except (OSError, ValueError, struct.error) as e:
        sys.exit('font_chars: %s' % e)
    if args.text:
        sys.stdout.buffer.write(''.join(chars).encode('utf-8') + b'\n')
    else:
        sys.stdout.write(''.join('%04X\n' % ord(c) for c in chars))


if __name__ == '__main__':
    main()
