# SPDX-License-Identifier: GPL-3.0-or-later
"""The picture panel's word pictures: one vector description a word in
assets/panel/, rasterised like the objects' (4x supersampling, majority
vote) onto a whole tile of PANEL_W x PANEL_H screen pixels, colour 0 the
background.

Besides the object descriptions' commands, a description may say
    include PART [dx dy [scale]]
to draw assets/panel/parts/PART.txt (commands only, no box) moved by
(dx, dy) and scaled about the origin: the floppy disk, the printer and
the page are drawn once and shared.
"""
import os

import numpy as np

from . import vector

PANEL_W, PANEL_H = 32, 24
# Design box of every description: 40 x 36 square units fill 32 x 24
# screen pixels once widths get the screen's 1.2 aspect.
BOX = (40.0, 36.0)

# Every word tile's picture, in the order the file holds them.
IDS = ('draw move flip erase write save clear print quit picture book load new '
       'return edit view add insert delete title print_screen print_book '
       'select_printer yes no drive_a drive_b drive_c drive_d ready next '
       'this_one name_it undo redo').split()


def _xy(s, dx, dy, k):
    x, y = s.split(',')
    return '%g,%g' % (float(x) * k + dx, float(y) * k + dy)


def _moved(parts, dx, dy, k):
    """One command moved by (dx, dy) and scaled by k."""
    levels = []
    if parts[0].startswith('['):
        levels = [parts[0]]
        parts = parts[1:]
    op, col, args = parts[0], parts[1], parts[2:]
    if op == 'poly':
        args = [_xy(p, dx, dy, k) for p in args]
    elif op == 'line':
        args = ['%g' % (float(args[0]) * k)] + [_xy(p, dx, dy, k) for p in args[1:]]
    elif op == 'rect':
        x0, y0, x1, y1 = map(float, args)
        args = ['%g' % v for v in (x0 * k + dx, y0 * k + dy, x1 * k + dx, y1 * k + dy)]
    elif op in ('ellipse', 'ring'):
        v = list(map(float, args))
        v[0], v[1] = v[0] * k + dx, v[1] * k + dy
        v[2:] = [a * k for a in v[2:]]
        args = ['%g' % a for a in v]
    elif op == 'circle':
        cx, cy, r = map(float, args)
        args = ['%g' % a for a in (cx * k + dx, cy * k + dy, r * k)]
    else:
        raise ValueError('unknown command ' + op)
    return ' '.join(levels + [op, col] + args)


def expand(text, parts_dir, depth=0):
    """The description with its includes drawn out."""
    if depth > 4:
        raise ValueError('includes nest too deep')
    out = []
    for raw in text.splitlines():
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] != 'include':
            out.append(line)
            continue
        dx, dy, k = (list(map(float, words[2:5])) + [0.0, 0.0, 1.0][len(words) - 2:])[:3]
        with open(os.path.join(parts_dir, words[1] + '.txt')) as f:
            part = expand(f.read(), parts_dir, depth + 1)
        out.extend(_moved(p.split(), dx, dy, k) for p in part.splitlines())
    return '\n'.join(out)


def picture(text, parts_dir):
    """One description as a PANEL_H x PANEL_W array of values 0-3."""
    body = expand(text, parts_dir)
    cmds = vector.parse(body)
    if (float(cmds[0][1]), float(cmds[0][2])) != BOX:
        raise ValueError('a panel picture is drawn in a box of %g x %g' % BOX)
    layers, colours = vector.paint(cmds, PANEL_W, PANEL_H)
    s = vector.vote(layers, colours, PANEL_W, PANEL_H)
    return np.where(s >= 0, s, 0).astype(np.uint8)


def build(assets):
    """[(id, array)] for every id, in IDS order."""
    folder = os.path.join(assets, 'panel')
    parts = os.path.join(folder, 'parts')
    out = []
    for pid in IDS:
        with open(os.path.join(folder, pid + '.txt')) as f:
            out.append((pid, picture(f.read(), parts)))
    return out
