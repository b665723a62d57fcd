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
Later commands paint over earlier ones.  Widths get the 1.2 screen aspect
when rendered, like the emoji.
"""
import numpy as np
from PIL import Image, ImageDraw

from . import raster

SS = 4
OUT = 255   # label for "not part of the object"
CUT = 254


def parse(text):
    cmds = []
    for raw in text.splitlines():
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        cmds.append(parts)
    if not cmds or cmds[0][0] != 'box':
        raise ValueError('vector description must start with box')
    return cmds


def _pt(s):
    x, y = s.split(',')
    return float(x), float(y)


def paint(cmds, width, height, base=None):
    """Label image at SS times the output size.  `base`, if given, is a
    label image to paint over (used for overlays on emoji shapes)."""
    bw, bh = float(cmds[0][1]), float(cmds[0][2])
    W, H = width * SS, height * SS
    sx, sy = W / bw, H / bh
    im = Image.fromarray(base) if base is not None else Image.new('L', (W, H), OUT)
    d = ImageDraw.Draw(im)

    def P(x, y):
        return (x * sx, y * sy)

    for c in cmds[1:]:
        op, col = c[0], c[1]
        v = CUT if col == '-' else int(col)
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
    return np.asarray(im).copy()


def vote(labels, width, height, keep=6):
    """Reduce SS x SS blocks: object where at least `keep` of the 16 samples
    are object; colour = the most frequent object colour (ties go to the
    brighter-numbered colour, which keeps thin details)."""
    blk = labels.reshape(height, SS, width, SS).transpose(0, 2, 1, 3).reshape(height, width, SS * SS)
    counts = np.stack([(blk == k).sum(axis=2) for k in range(4)], axis=2)
    inside = counts.sum(axis=2)
    best = np.argmax(counts[:, :, ::-1], axis=2)
    col = 3 - best
    return np.where(inside >= keep, col, -1).astype(np.int16)


def shape(text, height, opts):
    cmds = parse(text)
    bw, bh = float(cmds[0][1]), float(cmds[0][2])
    width = max(1, round(height * bw / bh * raster.ASPECT))
    lab = paint(cmds, width, height)
    lab[lab == CUT] = OUT
    s = vote(lab, width, height)
    if opts.get('mirror'):
        s = s[:, ::-1]
    return s


def overlay(base_shape, text, clip=True):
    """Paint a vector description over an existing shape (emoji), clipped
    to the shape; the description's box spans the shape's box."""
    h, w = base_shape.shape
    cmds = parse(text)
    lab = np.where(base_shape >= 0, base_shape, OUT).astype(np.uint8)
    big = np.kron(lab, np.ones((SS, SS), dtype=np.uint8))
    painted = paint(cmds, w, h, base=big)
    painted[painted == CUT] = OUT
    s = vote(painted, w, h, keep=8)
    if clip:
        s[base_shape < 0] = -1
    return s
