# SPDX-License-Identifier: GPL-3.0-or-later
"""Launcher icons drawn from the program's own object graphics.

Each icon is a small scene composed on the program's blue background from
the object files of the program disk (so the icons show exactly what the
program shows), in the intensified colours, with the screen's 1.2 pixel
aspect applied, and written in the hicolor theme's usual sizes.
"""
import os
import struct

import numpy as np
from PIL import Image

from . import formats, glyphs

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
BLUE = (0, 0, 170)
# Colours 1-3 of palette 0, intensified: they stand out in a menu of icons.
PALETTE = [(85, 255, 85), (255, 85, 85), (255, 255, 85)]
ASPECT = 1.2
# The scene canvas in screen pixels; shown 1.2 times taller, it is square.
CANVAS_W, CANVAS_H = 60, 50
# Every screen pixel becomes a block of 10 x 12 before the icon sizes are
# filtered down from it, so that pixel edges stay sharp in the large sizes.
BLOCK_W, BLOCK_H = 10, 12

# Icon name (the application ID, and the launcher's own ID for a set): the objects in it as (kind, size level 0-2, centre x, bottom y),
# drawn farthest first.
SCENES = {
    'org.quillmere.Quillmere.Farm': [('sun', 2, 51, 14), ('barn', 2, 26, 38), ('cow', 1, 38, 47)],
    'org.quillmere.Quillmere.Safari': [('tree', 2, 42, 36), ('elephant', 1, 23, 45), ('lion', 2, 44, 48)],
    'org.quillmere.Quillmere.MainStreet': [('sun', 2, 10, 15), ('building', 2, 38, 38), ('bus', 1, 27, 47)],
}


def read_object(data_dir, file_name):
    """The three sizes of an object file as (image, mask) pairs."""
    with open(os.path.join(data_dir, file_name), 'rb') as f:
        buf = f.read()
    pos = 2
    sizes = []
    for _ in range(3):
        pair = []
        for _ in range(2):
            total, length = struct.unpack_from('<2H', buf, pos)
            w, h, phase = struct.unpack_from('<3H', buf, pos + 4)
            raw, _ = formats.rle_decode(buf[pos + 10:pos + total], length - 6)
            pair.append(formats.decode_pixels(np.frombuffer(raw, np.uint8), w, h, phase)[:, phase:phase + w])
            pos += total
        sizes.append(tuple(pair))
    return sizes


def object_file(data_dir, kind):
    for ext in ('gnx', 'fmx', 'sfx', 'msx'):
        name = kind[:8] + '.' + ext
        if os.path.exists(os.path.join(data_dir, name)):
            return name
    raise FileNotFoundError(kind)


def blit(screen, pixels, x, y, op):
    """Puts pixels at (x, y) with AND or XOR, cut to the canvas."""
    h, w = pixels.shape
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, screen.shape[1]), min(y + h, screen.shape[0])
    if x0 >= x1 or y0 >= y1:
        return
    part = pixels[y0 - y:y1 - y, x0 - x:x1 - x]
    area = screen[y0:y1, x0:x1]
    if op == 'and':
        area &= part
    else:
        area ^= part


def scene(data_dir, objects):
    screen = np.zeros((CANVAS_H, CANVAS_W), dtype=np.uint8)
    for kind, level, cx, bottom in objects:
        img, mask = read_object(data_dir, object_file(data_dir, kind))[level]
        h, w = img.shape
        x, y = cx - w // 2, bottom - h
        blit(screen, mask, x, y, 'and')
        blit(screen, img, x, y, 'xor')
    return screen


def zibo_scene(assets):
    """Zibo as the program draws it, by exclusive-or over the background."""
    screen = np.zeros((CANVAS_H, CANVAS_W), dtype=np.uint8)
    img = glyphs.zibo(assets)[-1]
    h, w = img.shape
    blit(screen, img, (CANVAS_W - w) // 2, (CANVAS_H - h) // 2, 'xor')
    return screen


def to_image(screen):
    rgb = np.zeros(screen.shape + (3,), dtype=np.uint8)
    rgb[:] = BLUE
    for c in range(1, 4):
        rgb[screen == c] = PALETTE[c - 1]
    im = Image.fromarray(rgb)
    return im.resize((CANVAS_W * BLOCK_W, CANVAS_H * BLOCK_H), Image.NEAREST)


def write_icons(data_dir, assets, out_dir):
    """Writes out_dir/hicolor/NxN/apps/NAME.png for every icon and size."""
    masters = {name: to_image(scene(data_dir, objs)) for name, objs in SCENES.items()}
    masters['org.quillmere.Quillmere'] = to_image(zibo_scene(assets))
    for name, master in masters.items():
        for size in SIZES:
            folder = os.path.join(out_dir, 'hicolor', '%dx%d' % (size, size), 'apps')
            os.makedirs(folder, exist_ok=True)
            master.resize((size, size), Image.LANCZOS if size < 64 else Image.BOX).save(
                os.path.join(folder, name + '.png'), optimize=True)
