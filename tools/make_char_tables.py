#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Write platform/text_char_tables.inc: the case and ASCII tables of
platform/text_chars.cpp, taken from Python's unicodedata.

    tools/make_char_tables.py [--out FILE] [--check]

The tables cover the letters the program's font can draw (Latin-1, Latin
Extended-A, the modifier letters, Cyrillic with the Ukrainian G with
upturn, the capital sharp s) and the quote marks and dashes of general
punctuation: no more, since the browser build carries them.  --check compares FILE with
what would be written and fails when they differ.  The output is
deterministic.
"""
import argparse
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_OUT = os.path.join(ROOT, 'platform', 'text_char_tables.inc')

RANGES = [(0x80, 0x180), (0x2B0, 0x300), (0x400, 0x460), (0x490, 0x4A0), (0x1E9E, 0x1E9F), (0x2010, 0x2050)]

# Letters with no decomposition that still have a plain ASCII spelling.
SPELLED = {
    'ß': 'ss', 'ẞ': 'SS', 'æ': 'ae', 'Æ': 'AE', 'œ': 'oe', 'Œ': 'OE',
    'ł': 'l', 'Ł': 'L', 'ø': 'o', 'Ø': 'O', 'đ': 'd', 'Đ': 'D', 'ð': 'd',
    'Ð': 'D', 'þ': 'th', 'Þ': 'TH', 'ı': 'i', 'ħ': 'h', 'Ħ': 'H', 'ĸ': 'k',
    'ŋ': 'n', 'Ŋ': 'N', 'ŧ': 't', 'Ŧ': 'T', 'ŀ': 'l', 'Ŀ': 'L', 'ſ': 's',
    '«': '"', '»': '"', '„': '"', '“': '"', '”': '"', '‟': '"',
    '‘': "'", '’': "'", '‚': "'", '‛': "'", 'ʼ': "'", '‹': "'", '›': "'",
    '¿': '?', '¡': '!', '‐': '-', '‑': '-', '‒': '-', '–': '-', '—': '-',
    '―': '-', '·': '.', '•': '.',
}


def code_points():
    for lo, hi in RANGES:
        yield from range(lo, hi)


def ascii_spelling(ch):
    if ch in SPELLED:
        return SPELLED[ch]
    if unicodedata.category(ch) in ('Cc', 'Cn', 'Co', 'Cs'):
        return None
    plain = ''.join(c for c in unicodedata.normalize('NFKD', ch) if not unicodedata.combining(c))
    if plain and all(32 <= ord(c) < 127 for c in plain) and plain != ' ':
        return plain
    return None


def c_string(s):
    """A C++ string literal of s, in ASCII: other characters escaped."""
    out = []
    for c in s:
        if c in '\\"':
            out.append('\\' + c)
        elif 32 <= ord(c) < 127:
            out.append(c)
        else:
            out.append('\\U%08X' % ord(c))
    return '"' + ''.join(out) + '"'


def tables():
    lower, folds, spellings = [], [], []
    for cp in code_points():
        ch = chr(cp)
        low = ch.lower()
        # Only one-for-one changes: the dotted capital I (two code points
        # in the default rule) is the code's own case.
        if len(low) == 1 and low != ch:
            lower.append((cp, ord(low)))
        folded = ch.casefold()
        if folded != low and len(folded) > 1:
            folds.append((cp, folded))
        spelled = ascii_spelling(ch)
        if spelled is not None:
            spellings.append((cp, spelled))
    return lower, folds, spellings


def render():
    lower, folds, spellings = tables()
    out = ['// SPDX-License-Identifier: GPL-3.0-or-later',
           '// Written by tools/make_char_tables.py from Unicode %s; do not edit.'
           % unicodedata.unidata_version,
           '// Included by platform/text_chars.cpp, every table sorted by its first field.',
           '',
           '// A capital and its small letter.',
           'constexpr char_pair LOWER_PAIRS[] = {']
    out += ['    {0x%04X, 0x%04X},' % pair for pair in lower]
    out += ['};', '',
            '// Letters whose case fold is longer than their small letter.',
            'constexpr char_fold LONG_FOLDS[] = {']
    out += ['    {0x%04X, U%s},' % (cp, c_string(s)) for cp, s in folds]
    out += ['};', '',
            '// A letter or mark and its spelling in ASCII, accents left off.',
            'constexpr char_spelling ASCII_SPELLINGS[] = {']
    out += ['    {0x%04X, %s},' % (cp, c_string(s)) for cp, s in spellings]
    out += ['};', '']
    return '\n'.join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=DEFAULT_OUT)
    ap.add_argument('--check', action='store_true')
    args = ap.parse_args()
    text = render()
    if args.check:
        with open(args.out, encoding='utf-8') as f:
            if f.read() != text:
                sys.exit('%s differs from what tools/make_char_tables.py writes' % args.out)
        return
    tmp = args.out + '.part'
    with open(tmp, 'x', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, args.out)


if __name__ == '__main__':
    main()
