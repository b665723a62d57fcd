# SPDX-License-Identifier: GPL-3.0-or-later
"""The letters beyond ASCII, from Debian's public-domain misc-fixed 6 x 10
font (xfonts-base), which has the program's own cell: 6 columns, ascent 8,
descent 2, capitals on rows 1-7 and the x-height on rows 3-7.

The font is converted with pcf2bdf and read as BDF.  Each glyph is placed
in the 10-row cell by its bounding box; the sixth column, which spaces the
program's own letters, is checked to stay blank.
"""
import gzip
import os
import subprocess
import tempfile
import unicodedata

import numpy as np

from . import glyphs

FONT = '/usr/share/fonts/X11/misc/6x10.pcf.gz'
CELL_H = 10
ASCENT = 8

# The letters and marks each language writes with beyond ASCII (capitals
# are added for every letter); the file holds these and the rest of their
# blocks, so that a name from a neighbouring language still shows.
LANGUAGES = {
    'es': 'áéíóúüñ¿¡«»',
    'fr': 'àâæçéèêëîïôœùûüÿ«»',
    'de': 'äöüß„“',
    'pt-BR': 'áâãàçéêíóôõúü«»“”',
    'it': 'àèéìíîòóùú«»',
    'nl': 'áäéëíïóöúüĳ',
    'pl': 'ąćęłńóśźż„”',
    'tr': 'çğıöşüİ',
    'uk': 'абвгґдеєжзиіїйклмнопрстуфхцчшщьюяʼ«»',
}
BLOCKS = [(0xC0, 0x100), (0x100, 0x180), (0x400, 0x460)]
MARKS = [0xA1, 0xAB, 0xBB, 0xBF, 0x490, 0x491, 0x2BC, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D,
         0x201E, 0x2039, 0x203A]
# Not letters: the signs of multiplication and division in Latin-1; and the
# Cyrillic E and I with grave, which misc-fixed does not draw and none of
# the languages needs.
LEFT_OUT = {0xD7, 0xF7, 0x400, 0x40D, 0x450, 0x45D}
# Letters of none of the languages whose misc-fixed glyph is six columns
# wide (the program's letters keep the sixth blank to space them): left
# out rather than drawn anew.
LEFT_OUT |= {0x110, 0x126, 0x127, 0x149, 0x156, 0x157, 0x409, 0x459}


def wanted():
    """The code points the file holds, ascending."""
    out = set(MARKS)
    for lo, hi in BLOCKS:
        out.update(range(lo, hi))
    for letters in LANGUAGES.values():
        for ch in letters:
            out.add(ord(ch))
            if len(ch.upper()) == 1:
                out.add(ord(ch.upper()))
    return sorted(c for c in out - LEFT_OUT if c >= 0x80)


def read_bdf(text):
    """{code point: 10 x 6 array of 0/1} of every glyph in a BDF text."""
    out = {}
    code = None
    box = None
    rows = None
    for line in text.splitlines():
        word = line.split()
        if not word:
            continue
        if word[0] == 'ENCODING':
            code = int(word[1])
        elif word[0] == 'BBX':
            box = [int(v) for v in word[1:5]]
        elif word[0] == 'BITMAP':
            rows = []
        elif word[0] == 'ENDCHAR':
            w, h, xoff, yoff = box
            img = np.zeros((CELL_H, glyphs.CELL_W), dtype=np.uint8)
            top = ASCENT - (yoff + h)
            for i, hexrow in enumerate(rows):
                bits = int(hexrow, 16)
                width = len(hexrow) * 4
                for x in range(w):
                    if bits >> (width - 1 - x) & 1:
                        cx, cy = xoff + x, top + i
                        if not (0 <= cx < glyphs.CELL_W and 0 <= cy < CELL_H):
                            raise ValueError('glyph %04X leaves the cell' % code)
                        img[cy, cx] = 1
            if code is not None and code >= 0:
                out[code] = img
            code, box, rows = None, None, None
        elif rows is not None:
            rows.append(word[0])
    return out


def load(path=FONT):
    """{code point: 0/1 array} of the whole font."""
    with tempfile.TemporaryDirectory() as tmp:
        pcf = os.path.join(tmp, 'font.pcf')
        with gzip.open(path) as src, open(pcf, 'xb') as dst:
            dst.write(src.read())
        bdf = subprocess.run(['pcf2bdf', pcf], check=True, capture_output=True).stdout
    return read_bdf(bdf.decode('latin-1'))


def own_letters(assets):
    """{letter: 0/1 array} of the program's own A-Z and a-z."""
    own, _ = glyphs.font(assets)
    out = {}
    for fname in ('letters.cap', 'letters.alf'):
        for ch, img in zip(glyphs.FONT_CHARS[fname], own[fname]):
            out[ch] = (img > 0).astype(np.uint8)
    return out


def with_own_base(c, font, own):
    """The letter c drawn as the program's own base letter with misc-fixed's
    accent, when the accent lies in rows apart from both base letters (a
    grave, an acute, a cedilla on a small letter); else None."""
    parts = unicodedata.normalize('NFD', chr(c))
    if len(parts) < 2 or parts[0] not in own:
        return None
    img, base = font[c], font[ord(parts[0])]
    base_rows = base.any(axis=1)
    if not np.array_equal(img[base_rows], base[base_rows]):
        return None
    accent = img.copy()
    accent[base_rows] = 0
    mine = own[parts[0]]
    if (accent.any(axis=1) & mine.any(axis=1)).any():
        return None
    return mine | accent


def hand_drawn(assets):
    """{code point: 0/1 array} drawn anew in assets/font/extra.txt."""
    path = os.path.join(assets, 'font', 'extra.txt')
    return {ord(name): (glyphs.glyph_image(rows) > 0).astype(np.uint8)
            for name, rows in glyphs.read_font(path).items()}


def extra_glyphs(assets, path=FONT):
    """[(code point, glyph image in the program's ink)] ascending, and how
    many were drawn on the program's own base letter and by hand."""
    font = load(path)
    own = own_letters(assets)
    drawn = hand_drawn(assets)
    missing = [c for c in wanted() if c not in font and c not in drawn]
    if missing:
        raise ValueError('misc-fixed lacks ' + ' '.join('U+%04X' % c for c in missing))
    out = []
    rebased = 0
    for c in wanted():
        img = drawn.get(c)
        if img is None:
            img = with_own_base(c, font, own)
            rebased += img is not None
        if img is None:
            img = font[c]
        if img.shape != (CELL_H, glyphs.CELL_W) or img[:, glyphs.CELL_W - 1].any():
            raise ValueError('U+%04X inks the spacing column' % c)
        out.append((c, (img * glyphs.INK).astype(np.uint8)))
    return out, rebased, len(drawn)


def compare_ascii(assets, path=FONT):
    """How many of the program's 74 glyphs misc-fixed draws pixel for pixel."""
    font = load(path)
    own, _ = glyphs.font(assets)
    same = []
    for fname, imgs in own.items():
        for ch, img in zip(glyphs.FONT_CHARS[fname], imgs):
            if ord(ch) in font and np.array_equal(font[ord(ch)] * glyphs.INK, img):
                same.append(ch)
    return same
