# SPDX-License-Identifier: GPL-3.0-or-later
"""The object kinds: reading the table, building the three sizes."""
import os

import numpy as np

from . import emoji, raster, vector

# Kinds of each scene set in object-table order.
SETS = {
    'fmx': 'barn boy bull car cat chicken cloud cow dog farmer fence girl goat '
           'horse house man moon pig rabbit sheep silo sun tractor trashcan tree '
           'truck well woman'.split(),
    'sfx': 'alligator boy buffalo elephant gazelle giraffe girl gorilla grass '
           'hippo hut hyena leopard lion llama man monkey moon ostrich plant '
           'rhino snake sun tiger toucan tree woman zebra'.split(),
    'msx': 'ambulance bank bench boy building bus car church cloud dog firehouse '
           'firetruck girl lamp light mailbox mailman man meter moon phone '
           'policecar road sun trashcan tree truck woman'.split(),
}
SET_NAMES = {'fmx': 'Farm', 'sfx': 'Safari', 'msx': 'Main_Str'}
MIN_HEIGHT = 8
SIZE_FACTORS = (1.0, 0.70, 0.50)


def file_name(kind):
    """Object graphics file of a kind: shared kinds live once in .gnx."""
    sets = [ext for ext, kinds in SETS.items() if kind in kinds]
    ext = 'gnx' if len(sets) > 1 else sets[0]
    return kind[:8].replace(' ', '_') + '.' + ext


def all_kinds():
    seen = []
    for kinds in SETS.values():
        for k in kinds:
            if k not in seen:
                seen.append(k)
    return seen


def read_table(assets):
    table = {}
    with open(os.path.join(assets, 'objects.txt')) as f:
        for raw in f:
            line = raw.split('#', 1)[0].split()
            if not line:
                continue
            name, near, src, arg = line[0], int(line[1]), line[2], line[3]
            opts = {}
            for o in line[4:]:
                k, _, v = o.partition('=')
                opts[k] = v if v else True
            table[name] = dict(near=near, src=src, arg=arg, opts=opts)
    return table


def heights(near):
    hs = [near]
    for f in SIZE_FACTORS[1:]:
        hs.append(min(hs[-1], max(MIN_HEIGHT, round(near * f))))
    return hs


def build_shape(entry, height, assets, level=None):
    opts = entry['opts']
    if entry['src'] == 'emoji':
        s, _ = emoji.shape(entry['arg'], height, opts)
    else:
        with open(os.path.join(assets, 'vector', entry['arg'] + '.txt')) as f:
            s = vector.shape(f.read(), height, opts, level)
    for key, clip in (('overlay', True), ('overlayx', False)):
        if key in opts:
            with open(os.path.join(assets, 'vector', opts[key] + '.txt')) as f:
                s = vector.overlay(s, f.read(), clip, level)
    s = raster.trim(raster.clean(s))
    return s


def build_kind(entry, assets):
    """[(image, mask)] for size levels 0, 1, 2."""
    out = []
    for level, h in enumerate(heights(entry['near'])):
        s = build_shape(entry, h, assets, level)
        out.append(raster.add_ring(s))
    return out


def solid_fraction(img, mask):
    """Share of the object (ring excluded) that is not colour 0."""
    inside = mask == 0
    # the ring: mask pixels with a background neighbour
    p = np.pad(inside, 1)
    core = inside.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            core &= np.roll(np.roll(p, dy, 0), dx, 1)[1:-1, 1:-1]
    n = max(1, int(core.sum()))
    return float(((img > 0) & core).sum()) / n
