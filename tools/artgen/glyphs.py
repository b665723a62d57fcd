# SPDX-License-Identifier: GPL-3.0-or-later
"""Font, cell images, selection arrow and Zibo."""
import os

import numpy as np

from . import vector

INK = 3          # glyph colour; the cell images recolour it
CELL_W = 6       # character advance; glyphs fill the whole cell
FONT_FILES = [('letters.cap', 'capitals.txt'), ('letters.alf', 'small.txt'),
              ('numerals.num', 'digits.txt'), ('punc.pnc', 'punctuation.txt')]
PUNCTUATION = ';,.:?()-_\'"!'
# The characters each font file draws, in its order.
FONT_CHARS = {'letters.cap': 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'letters.alf': 'abcdefghijklmnopqrstuvwxyz',
              'numerals.num': '0123456789', 'punc.pnc': PUNCTUATION}
ZIBO_MARGINS = (6, 9, 12, 16, 19)


def read_font(path):
    """{character: rows} from a glyph text file, in file order."""
    glyphs = {}
    name = None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip('\n')
            if line.startswith(': '):
                name = line[2:]
                glyphs[name] = []
            elif name is not None and line:
                if len(line) != 5 or set(line) - set('.#'):
                    raise ValueError('bad glyph row %r for %r' % (line, name))
                glyphs[name].append(line)
    return glyphs


def glyph_image(rows):
    img = np.zeros((len(rows), CELL_W), dtype=np.uint8)
    for y, r in enumerate(rows):
        for x, ch in enumerate(r):
            if ch == '#':
                img[y, x] = INK
    return img


def font(assets):
    """{file name: [glyph images]} in file order, and the glyph height."""
    out = {}
    height = None
    for fname, src in FONT_FILES:
        g = read_font(os.path.join(assets, 'font', src))
        out[fname] = [glyph_image(rows) for rows in g.values()]
        for img in out[fname]:
            if height is None:
                height = img.shape[0]
            if img.shape[0] != height:
                raise ValueError('glyphs of %s differ in height' % fname)
    return out, height


def cells(assets, height):
    imgs = {}
    with open(os.path.join(assets, 'cells.txt')) as f:
        for raw in f:
            line = raw.split('#', 1)[0].split()
            if line and line[0] == 'cell':
                imgs[int(line[1])] = np.full((height, CELL_W), int(line[2]), dtype=np.uint8)
    return [imgs[i] for i in range(4)]


def arrow(assets):
    rows = []
    with open(os.path.join(assets, 'arrow.txt')) as f:
        for raw in f:
            line = raw.strip()
            if line and not line.startswith('#'):
                rows.append([int(c) for c in line])
    return np.array(rows, dtype=np.uint8)


def zibo_bitmaps(assets):
    """{side: image} of the hand-drawn small Zibo images."""
    out, side = {}, None
    with open(os.path.join(assets, 'zibo_small.txt')) as f:
        for raw in f:
            line = raw.rstrip('\n')
            if line.startswith(': '):
                side = int(line[2:])
                out[side] = []
            elif side is not None and line:
                if len(line) != side or set(line) - set('.#'):
                    raise ValueError('bad Zibo row %r' % line)
                out[side].append([3 if c == '#' else 0 for c in line])
    return {k: np.array(v, dtype=np.uint8) for k, v in out.items()}


def zibo(assets):
    """Zibo at the five margins, smallest first, each 2 x margin + 1 square:
    hand-drawn bitmaps where given, else the vector design's body outline
    plus solid features, all in colour 3."""
    with open(os.path.join(assets, 'zibo.txt')) as f:
        cmds = vector.parse(f.read())
    small = zibo_bitmaps(assets)
    out = []
    for m in ZIBO_MARGINS:
        n = 2 * m + 1
        if n in small:
            if small[n].shape != (n, n):
                raise ValueError('Zibo bitmap %d is not %d x %d' % (n, n, n))
            out.append(small[n])
            continue
        layers, colours = vector.paint(cmds, n, n)
        s = vector.vote(layers, colours, n, n, keep=7)
        body = s >= 0
        p = np.pad(body, 1)
        edge = body & ~(p[:-2, 1:-1] & p[2:, 1:-1] & p[1:-1, :-2] & p[1:-1, 2:])
        if m >= 16:   # thicker line on the big images
            e = np.pad(edge, 1)
            inner = body & (e[:-2, 1:-1] | e[2:, 1:-1] | e[1:-1, :-2] | e[1:-1, 2:])
            edge = edge | inner
        img = np.where(edge | (s == 3), 3, 0).astype(np.uint8)
        out.append(img)
    return out


def font_table(fnt):
    """{character: image} of the program's font as font() gives it."""
    table = {}
    for fname, chars in FONT_CHARS.items():
        table.update(zip(chars, fnt[fname]))
    return table
