# SPDX-License-Identifier: GPL-3.0-or-later
"""Object shapes rendered from the installed colour emoji font."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from . import raster

FONT_PATH = '/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf'
_font = None
_cache = {}


def available():
    import os
    return os.path.exists(FONT_PATH)


def render(codes):
    """The emoji sequence (hex code points joined by '_') as an RGBA image
    cropped to its alpha box, at the font's native bitmap size."""
    global _font
    if codes in _cache:
        return _cache[codes]
    if _font is None:
        _font = ImageFont.truetype(FONT_PATH, 109)
    text = ''.join(chr(int(c, 16)) for c in codes.split('_'))
    im = Image.new('RGBA', (400, 200), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((20, 20), text, font=_font, embedded_color=True)
    a = np.asarray(im)[:, :, 3]
    ys, xs = np.nonzero(a >= 16)
    im = im.crop((xs.min(), ys.min(), xs.max() + 1, ys.max() + 1))
    _cache[codes] = im
    return im


def shape(codes, height, opts):
    """Shape array (-1 outside, 0-3 inside) of the emoji at `height` rows."""
    im = render(codes)
    if opts.get('mirror'):
        im = im.transpose(Image.FLIP_LEFT_RIGHT)
    if 'crop' in opts:  # crop=x0,y0,x1,y1 as fractions of the box
        x0, y0, x1, y1 = (float(v) for v in opts['crop'].split(','))
        W, H = im.size
        im = im.crop((round(x0 * W), round(y0 * H), round(x1 * W), round(y1 * H)))
    W, H = im.size
    width = max(1, round(height * W / H * raster.ASPECT * float(opts.get('widen', 1))))
    arr = raster.resize_rgba(im, width, height)
    return raster.quantise(arr, opts), im
