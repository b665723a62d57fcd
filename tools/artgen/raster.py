# SPDX-License-Identifier: GPL-3.0-or-later
"""Turning colour artwork into the four screen colours, and the common
finishing of every object: dark ring, mask, size checks.

Shapes are numpy int arrays: -1 outside the object, 0-3 colour inside.
"""
import colorsys

import numpy as np
from PIL import Image

ASPECT = 1.2  # a screen pixel is 1.2 times taller than wide


def quantise(rgba, opts):
    """Colour rules: dark -> 0, greens/cyans/blues -> 1, reds/pinks and
    dark saturated browns -> 2, oranges/tans/skin/yellows/greys -> 3.
    Each class can be redirected per object (dark=, grey=, green=, red=,
    brown=, yellow=, blue=, light=), the dark and brown limits moved
    (darkcut=, brownv=), and fill= paints the whole shape."""
    a = rgba[:, :, 3]
    h, w = a.shape
    out = np.full((h, w), -1, dtype=np.int16)
    dark_cut = float(opts.get('darkcut', 0.3))
    brown_v = float(opts.get('brownv', 0.62))
    for y in range(h):
        for x in range(w):
            if a[y, x] < 0.5:
                continue
            r, g, b = rgba[y, x, :3] / max(a[y, x], 1e-6)
            r, g, b = min(r, 1), min(g, 1), min(b, 1)
            hh, ss, vv = colorsys.rgb_to_hsv(r, g, b)
            deg = hh * 360
            if 'fill' in opts:
                cls = 'fill'
            elif vv < dark_cut:
                cls = 'dark'
            elif ss < 0.18:
                cls = 'light' if vv > 0.85 else 'grey'
            elif 70 <= deg <= 175:
                cls = 'green'
            elif 175 < deg <= 260:
                cls = 'blue'
            elif deg > 260 or deg < 18:
                cls = 'red'
            elif deg < 48 and vv < brown_v and ss > 0.35:
                cls = 'brown'
            else:
                cls = 'yellow'
            default = {'dark': 0, 'light': 3, 'grey': 3, 'green': 1, 'blue': 1,
                       'red': 2, 'brown': 2, 'yellow': 3}
            out[y, x] = int(opts.get(cls, default.get(cls, 3)))
    return out


def resize_rgba(im, w, h):
    """Area-filtered resize on premultiplied alpha; returns float array 0-1."""
    pm = im.convert('RGBa').resize((w, h), Image.BOX)
    arr = np.asarray(pm, dtype=np.float64) / 255.0
    return arr  # colour channels premultiplied


def add_ring(shape):
    """Grow the canvas by one pixel each side and put colour 0 on every
    outside pixel touching the shape (8-neighbourhood).  Returns
    (image, mask): mask 0 on shape and ring, 3 elsewhere; image 0 where
    the mask is 3."""
    h, w = shape.shape
    s = np.full((h + 2, w + 2), -1, dtype=np.int16)
    s[1:-1, 1:-1] = shape
    inside = s >= 0
    grown = inside.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            grown |= np.roll(np.roll(inside, dy, 0), dx, 1)
    img = np.where(inside, s, 0).astype(np.uint8)
    mask = np.where(grown, 0, 3).astype(np.uint8)
    return img, mask


def trim(shape):
    ys, xs = np.nonzero(shape >= 0)
    return shape[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def clean(shape):
    """Drop lone pixels of the object that touch no other object pixel
    (specks left by scaling)."""
    inside = shape >= 0
    p = np.pad(inside, 1)
    n = sum(np.roll(np.roll(p, dy, 0), dx, 1)
            for dy in (-1, 0, 1) for dx in (-1, 0, 1))[1:-1, 1:-1] - inside
    out = shape.copy()
    out[inside & (n == 0)] = -1
    return out
