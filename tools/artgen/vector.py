# SPDX-License-Identifier: GPL-3.0-or-later
"""Small vector descriptions of objects, rasterised with 4x supersampling
and a majority vote.

Description format (one command a line, '#' starts a comment):
    box W H                         design units (square); must come first
    poly C x,y x,y x,y ...          filled polygon
    rect C x0 y0 x1 y1              filled rectangle
    ellipse C cx cy rx ry           filled ellipse
    circle C cx cy r
    line C W x,y x,y ...            polyline of width W (design units)
    ring C cx cy rx ry W            ellipse outline of width W
C is a colour 0-3, or '-' to cut the shape away (gaps between legs).
A command may start with a list of the size levels it is drawn at, such
as "[01] line ..." (near and middle only): fine detail that would clutter
the small images.
Later commands paint over earlier ones.  Widths get the 1.2 screen aspect
when rendered, like the emoji.
"""
import numpy as np
from PIL import Image, ImageDraw

from . import raster

SS = 4


def parse(text, level=None):
    cmds = []
    for raw in text.splitlines():
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        if parts[0].startswith('['):
            levels = parts.pop(0).strip('[]')
            if level is not None and str(level) not in levels:
                continue
        cmds.append(parts)
    if not cmds or cmds[0][0] != 'box':
        raise ValueError('vector description must start with box')
    return cmds


def _pt(s):
    x, y = s.split(',')
    return float(x), float(y)


def paint(cmds, width, height, base=None):
    """Layer image at SS times the output size: every sample holds the
    number of the last command that painted it (0 = nothing).  Returns
    (layers, colours) where colours[n] is the colour of layer n (-1 for
    nothing or cut).  `base`, if given, is a shape array to paint over
    (overlays on emoji shapes); its colours become layers 1-4."""
    bw, bh = float(cmds[0][1]), float(cmds[0][2])
    W, H = width * SS, height * SS
    sx, sy = W / bw, H / bh
    colours = [-1, 0, 1, 2, 3]
    if base is not None:
        big = np.kron(np.where(base >= 0, base + 1, 0), np.ones((SS, SS), dtype=np.int64))
        im = Image.fromarray(big.astype(np.uint8))
    else:
        im = Image.new('L', (W, H), 0)
    d = ImageDraw.Draw(im)

    def P(x, y):
        return (x * sx, y * sy)

    for c in cmds[1:]:
        op, col = c[0], c[1]
        v = len(colours)
        colours.append(-1 if col == '-' else int(col))
        if op == 'poly':
            d.polygon([P(*_pt(p)) for p in c[2:]], fill=v)
        elif op == 'rect':
            x0, y0, x1, y1 = map(float, c[2:6])
            d.rectangle([P(x0, y0), (x1 * sx - 1, y1 * sy - 1)], fill=v)
        elif op in ('ellipse', 'circle'):
            if op == 'circle':
                cx, cy, r = map(float, c[2:5]); rx = ry = r
            else:
                cx, cy, rx, ry = map(float, c[2:6])
            d.ellipse([P(cx - rx, cy - ry), P(cx + rx, cy + ry)], fill=v)
        elif op == 'ring':
            cx, cy, rx, ry, w = map(float, c[2:7])
            d.ellipse([P(cx - rx, cy - ry), P(cx + rx, cy + ry)], outline=v,
                      width=max(SS, round(w * (sx + sy) / 2)))
        elif op == 'line':
            w = float(c[2])
            pts = [P(*_pt(p)) for p in c[3:]]
            lw = max(SS, round(w * (sx + sy) / 2))
            d.line(pts, fill=v, width=lw, joint='curve')
            r = lw / 2
            for (x, y) in (pts[0], pts[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=v)
        else:
            raise ValueError('unknown command ' + op)
    if len(colours) > 255:
        raise ValueError('too many commands')
    return np.asarray(im).copy(), colours


def vote(layers, colours, width, height, keep=6, detail=5):
    """Reduce SS x SS sample blocks to pixels.  A pixel belongs to the object
    when at least `keep` of its 16 samples do.  Its colour is that of the
    topmost layer covering at least `detail` samples (so eyes, stripes and
    thin lines drawn last survive), else of the most common layer."""
    col = np.array(colours)
    c = col[layers]
    blk = c.reshape(height, SS, width, SS).transpose(0, 2, 1, 3).reshape(height, width, SS * SS)
    lay = layers.reshape(height, SS, width, SS).transpose(0, 2, 1, 3).reshape(height, width, SS * SS)
    inside = (blk >= 0).sum(axis=2)
    best_n = np.zeros((height, width), dtype=np.int64)
    common = np.full((height, width), -1, dtype=np.int64)
    top = np.full((height, width), -1, dtype=np.int64)
    for n in range(1, len(colours)):
        if colours[n] < 0:
            continue
        cnt = (lay == n).sum(axis=2)
        better = cnt > best_n
        common[better] = colours[n]
        best_n[better] = cnt[better]
        top[cnt >= detail] = colours[n]
    out = np.where(top >= 0, top, common)
    return np.where(inside >= keep, out, -1).astype(np.int16)


def shape(text, height, opts, level=None):
    cmds = parse(text, level)
    bw, bh = float(cmds[0][1]), float(cmds[0][2])
    width = max(1, round(height * bw / bh * raster.ASPECT))
    layers, colours = paint(cmds, width, height)
    s = vote(layers, colours, width, height)
    if opts.get('mirror'):
        s = s[:, ::-1]
    return s


def overlay(base_shape, text, clip=True, level=None):
    """Paint a vector description over an existing shape (emoji); the
    description's box spans the shape's box."""
    h, w = base_shape.shape
    layers, colours = paint(parse(text, level), w, h, base=base_shape)
    s = vote(layers, colours, w, h, keep=8)
    if clip:
        s[base_shape < 0] = -1
    return s
