#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check the program-disk graphics files in data/ (or DIR given as argument).

Exit 0 when every file is valid.  Checks layouts, record counts, file
names, buffer limits, the run-length code, mask/image agreement and the
size ordering of every object kind.  Written independently of the
generator, so that a fault in either shows up.
"""
import os
import struct
import sys

import numpy as np

SETS = {
    'fmx': 'barn boy bull car cat chicken cloud cow dog farmer fence girl goat '
           'horse house man moon pig rabbit sheep silo sun tractor trashcan tree '
           'truck well woman',
    'sfx': 'alligator boy buffalo elephant gazelle giraffe girl gorilla grass '
           'hippo hut hyena leopard lion llama man monkey moon ostrich plant '
           'rhino snake sun tiger toucan tree woman zebra',
    'msx': 'ambulance bank bench boy building bus car church cloud dog firehouse '
           'firetruck girl lamp light mailbox mailman man meter moon phone '
           'policecar road sun trashcan tree truck woman',
}
SHARED_ALL = {'boy', 'girl', 'man', 'woman', 'moon', 'sun', 'tree'}
SHARED_FARM_MAIN = {'car', 'cloud', 'dog', 'trashcan', 'truck'}
IMAGE_BUFFER, MASK_BUFFER = 2700, 7052
POINTER_SLOT = 22
ZIBO_SIDES = (13, 19, 25, 33, 39)
FONT_COUNTS = [('letters.cap', 26), ('letters.alf', 26), ('numerals.num', 10), ('punc.pnc', 12)]

errors = []


def fail(msg):
    errors.append(msg)


def unpack_pixels(raw, w, h, phase, where):
    rb = (phase + w + 3) // 4
    a = np.frombuffer(raw, dtype=np.uint8).reshape(h, rb)
    slots = np.stack([(a >> 6) & 3, (a >> 4) & 3, (a >> 2) & 3, a & 3], axis=2).reshape(h, rb * 4)
    pad = np.ones(rb * 4, dtype=bool)
    pad[phase:phase + w] = False
    if slots[:, pad].any():
        fail('%s: padding slots are not 0' % where)
    return slots[:, phase:phase + w]


def read_records(path, count):
    """The file's image_records as arrays; the file must hold exactly them."""
    buf = open(path, 'rb').read()
    pos, out = 0, []
    for i in range(count):
        if pos + 6 > len(buf):
            fail('%s: only %d records' % (path, i))
            return out
        w, h, phase = struct.unpack_from('<3H', buf, pos)
        if not (w >= 1 and h >= 1 and phase <= 3):
            fail('%s record %d: bad header %d %d %d' % (path, i, w, h, phase))
            return out
        n = h * ((phase + w + 3) // 4)
        raw = buf[pos + 6:pos + 6 + n]
        if len(raw) != n:
            fail('%s record %d: cut short' % (path, i))
            return out
        out.append(unpack_pixels(raw, w, h, phase, '%s record %d' % (path, i)))
        pos += 6 + n
    if pos != len(buf):
        fail('%s: %d bytes after the last record' % (path, len(buf) - pos))
    return out


def rle_expand(stream, length, where):
    out = bytearray()
    i = 0
    while len(out) < length:
        if i >= len(stream):
            fail('%s: code stream ends before %d bytes came out' % (where, length))
            return None
        c = stream[i]
        if c < 0x80:
            lit = stream[i + 1:i + 2 + c]
            if len(lit) != c + 1:
                fail('%s: literal block cut short' % where)
                return None
            out += lit
            i += c + 2
        else:
            if i + 1 >= len(stream):
                fail('%s: repeat code without its byte' % where)
                return None
            out += bytes([stream[i + 1]]) * (c - 0x80 + 3)
            i += 2
    if len(out) != length:
        fail('%s: code overshoots the expanded length' % where)
    if i != len(stream):
        fail('%s: %d bytes left in the code stream' % (where, len(stream) - i))
    return bytes(out[:length])


def read_packed(buf, pos, where):
    total, expanded = struct.unpack_from('<2H', buf, pos)
    w, h, phase = struct.unpack_from('<3H', buf, pos + 4)
    if pos + total > len(buf) or total < 10:
        fail('%s: length word %d runs past the file' % (where, total))
        return None, len(buf)
    rb = (phase + w + 3) // 4
    if expanded != 6 + h * rb:
        fail('%s: expanded length %d, header says %d' % (where, expanded, 6 + h * rb))
    if phase != 0:
        fail('%s: phase %d' % (where, phase))
    n = h * rb
    if total - 10 > n + (n + 127) // 128:
        fail('%s: code stream of %d bytes is longer than plain literal blocks' % (where, total - 10))
    raw = rle_expand(buf[pos + 10:pos + total], n, where)
    if raw is None:
        return None, pos + total
    return (unpack_pixels(raw, w, h, phase, where), expanded), pos + total


def ring_ok(img, mask):
    """Every object pixel next to the background is colour 0 (the dark ring)."""
    outside = np.pad(mask == 3, 1, constant_values=True)
    near_bg = np.zeros(mask.shape, dtype=bool)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            near_bg |= outside[1 + dy:1 + dy + mask.shape[0], 1 + dx:1 + dx + mask.shape[1]]
    edge = (mask == 0) & near_bg
    return not img[edge].any()


def check_object(path, kind):
    buf = open(path, 'rb').read()
    where = os.path.basename(path)
    if len(buf) < 2:
        fail('%s: empty' % where)
        return
    pos = 2
    sizes = []
    for level in range(3):
        pair = []
        for part, limit in (('image', IMAGE_BUFFER), ('mask', MASK_BUFFER)):
            w = '%s level %d %s' % (where, level, part)
            if pos + 10 > len(buf):
                fail('%s: missing' % w)
                return
            got, pos = read_packed(buf, pos, w)
            if got is None:
                return
            arr, expanded = got
            if expanded > limit:
                fail('%s: expands to %d bytes, buffer holds %d' % (w, expanded, limit))
            pair.append(arr)
        img, mask = pair
        w = '%s level %d' % (where, level)
        if img.shape != mask.shape:
            fail('%s: image %s and mask %s differ in size' % (w, img.shape, mask.shape))
            return
        if set(np.unique(mask)) - {0, 3}:
            fail('%s: mask holds values other than 0 and 3' % w)
        if img[mask == 3].any():
            fail('%s: image not 0 where the mask shows background' % w)
        if not (mask == 0).any() or not img.any():
            fail('%s: empty object' % w)
        if not ring_ok(img, mask):
            fail('%s: object touches the background without its dark ring' % w)
        # the mask shows no more than the object and its ring: every mask pixel
        # has a coloured pixel within two pixels
        col = np.pad(img > 0, 2)
        close = np.zeros(mask.shape, dtype=bool)
        for dy in range(5):
            for dx in range(5):
                close |= col[dy:dy + mask.shape[0], dx:dx + mask.shape[1]]
        if ((mask == 0) & ~close).any():
            fail('%s: mask cuts out background away from the object' % w)
        # most of the object (ring excluded) must be coloured, not holes
        inner = (mask == 0)
        core = inner.copy()
        p = np.pad(inner, 1)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                core &= p[1 + dy:1 + dy + inner.shape[0], 1 + dx:1 + dx + inner.shape[1]]
        if core.sum() and (img[core] > 0).mean() < 0.6:
            fail('%s: only %.0f %% of the object is coloured' % (w, 100 * (img[core] > 0).mean()))
        sizes.append(img.shape)
    if pos != len(buf):
        fail('%s: %d bytes after the last size level' % (where, len(buf) - pos))
    (h0, w0), (h1, w1), (h2, w2) = sizes
    if not (h0 >= h1 >= h2 and w0 >= w1 >= w2):
        fail('%s: sizes not ordered near >= middle >= far: %s' % (where, sizes))
    if h2 < 8:
        fail('%s: far size only %d rows' % (where, h2))


def expected_files():
    files = {}
    for ext, kinds in SETS.items():
        for kind in kinds.split():
            shared = kind in SHARED_ALL or (kind in SHARED_FARM_MAIN and ext != 'sfx')
            name = kind[:8].replace(' ', '_') + '.' + ('gnx' if shared else ext)
            files[name] = kind
    return files


EXTRA_FONT = 'letters.uni'


def check_extra_font(path):
    """The letters beyond ASCII: a 16-bit count, then each glyph's 32-bit
    code point, ascending and above ASCII, and its 6 x 10 image record."""
    buf = open(path, 'rb').read()
    if len(buf) < 2:
        fail('%s: no count' % path)
        return
    (count,) = struct.unpack_from('<H', buf, 0)
    pos, last = 2, 0x7F
    for i in range(count):
        if pos + 4 + 6 + 20 > len(buf):
            fail('%s: only %d glyphs of %d' % (path, i, count))
            return
        (code,) = struct.unpack_from('<I', buf, pos)
        w, h, phase = struct.unpack_from('<3H', buf, pos + 4)
        if code <= last or code > 0x10FFFF or (w, h, phase) != (6, 10, 0):
            fail('%s glyph %d: code %X or size %dx%d' % (path, i, code, w, h))
            return
        img = unpack_pixels(buf[pos + 10:pos + 30], w, h, phase, '%s glyph %d' % (path, i))
        if img[:, 5].any() or (img % 3).any():
            fail('%s glyph U+%04X: inks the spacing column or not in colour 3' % (path, code))
        last = code
        pos += 30
    if pos != len(buf):
        fail('%s: %d bytes after the last glyph' % (path, len(buf) - pos))


def main():
    d = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    objs = expected_files()
    # (messages.cat, the message catalogue, is tools/catalogue.py's to check.)
    fixed = ['pointer.dat', 'char_sq.dat', 'z.dat', 'prt.dat', 'messages.cat', 'panel.pix', EXTRA_FONT] + [f for f, _ in FONT_COUNTS]
    present = set(os.listdir(d))
    for f in set(fixed) | set(objs):
        if f not in present:
            fail('missing file %s' % f)
    for f in sorted(present - set(fixed) - set(objs)):
        fail('unexpected file %s (a shared kind must live only in .gnx)' % f)
    if errors:
        report()
    # printer choice: two bytes, a model number 0-9
    choice = open(os.path.join(d, 'prt.dat'), 'rb').read()
    if len(choice) != 2 or struct.unpack('<H', choice)[0] > 9:
        fail('prt.dat must hold one model number 0-9 in two bytes')
    check_extra_font(os.path.join(d, EXTRA_FONT))
    # selection arrow
    raw = open(os.path.join(d, 'pointer.dat'), 'rb').read()
    if len(raw) > POINTER_SLOT:
        fail('pointer.dat: %d bytes, slot holds %d' % (len(raw), POINTER_SLOT))
    arr = read_records(os.path.join(d, 'pointer.dat'), 1)
    if arr:
        a = arr[0]
        if a.shape[0] > 5 or a.shape[1] > 10:
            fail('pointer.dat: arrow %dx%d exceeds 10x5' % (a.shape[1], a.shape[0]))
        cols = np.nonzero(a.any(axis=0))[0]
        # pointing right: the rightmost inked column is a single point at mid height
        if cols.size and np.count_nonzero(a[:, cols[-1]]) != 1:
            fail('pointer.dat: arrow does not end in a point at the right')
    # font
    heights = set()
    for fname, n in FONT_COUNTS:
        for i, g in enumerate(read_records(os.path.join(d, fname), n)):
            heights.add(g.shape[0])
            if g.shape[1] > 6:
                fail('%s glyph %d: %d wide, more than the 6-pixel advance' % (fname, i, g.shape[1]))
            if g.shape[1] == 6 and g[:, 5].any():
                fail('%s glyph %d: no blank spacing column' % (fname, i))
            if not g.any():
                fail('%s glyph %d: blank' % (fname, i))
    if len(heights) != 1:
        fail('glyphs differ in height: %s' % sorted(heights))
    gh = max(heights) if heights else 0
    if gh > 10:
        fail('glyphs %d rows high, more than the 10 rows a command line has' % gh)
    cells = read_records(os.path.join(d, 'char_sq.dat'), 4)
    for i, c in enumerate(cells):
        if c.shape != (gh, 6):
            fail('char_sq.dat cell %d: %dx%d, glyph cells are 6x%d' % (i, c.shape[1], c.shape[0], gh))
    if cells and cells[0].any():
        fail('char_sq.dat: cell image 0 is not blank')
    if len(cells) > 2:
        # highlighted text (glyph XOR cell 2) must differ from plain on every ink pixel
        for fname, n in FONT_COUNTS:
            for g in read_records(os.path.join(d, fname), n):
                if g.shape != cells[2].shape:
                    continue
                hl = g ^ cells[2]
                ink = g > 0
                if ink.any() and set(np.unique(hl[ink])) & set(np.unique(hl[~ink])):
                    fail('%s: highlighted letters and their bar share a colour' % fname)
                    break
    zibo = read_records(os.path.join(d, 'z.dat'), 5)
    for side, z in zip(ZIBO_SIDES, zibo):
        if z.shape != (side, side):
            fail('z.dat: image %dx%d, expected %dx%d' % (z.shape[1], z.shape[0], side, side))
        if not z.any():
            fail('z.dat: blank image')
    for f, kind in sorted(objs.items()):
        check_object(os.path.join(d, f), kind)
    check_panel(os.path.join(d, 'panel.pix'))
    report()


PANEL_IDS = set('''draw move flip erase write save clear print quit picture book load new return
    edit view add insert delete title print_screen print_book select_printer yes no
    drive_a drive_b drive_c drive_d ready next this_one name_it undo redo'''.split())
PANEL_SIZE = (24, 32)  # rows, columns


def check_panel(path):
    """panel.pix: 'QPIX', a count, then per picture a 16-byte id padded
    with NULs and an image_record; one 32 x 24 picture for every tile id."""
    buf = open(path, 'rb').read()
    if buf[:4] != b'QPIX' or len(buf) < 6:
        fail('panel.pix: no QPIX header')
        return
    count = struct.unpack_from('<H', buf, 4)[0]
    pos, seen = 6, set()
    for i in range(count):
        field = buf[pos:pos + 16]
        name = field.rstrip(b'\0')
        if len(field) != 16 or not name or b'\0' in name or len(name) > 15:
            fail('panel.pix picture %d: bad id field %r' % (i, field))
            return
        pid = name.decode('ascii', 'replace')
        if pid in seen:
            fail('panel.pix: %s twice' % pid)
        seen.add(pid)
        pos += 16
        if pos + 6 > len(buf):
            fail('panel.pix %s: cut short' % pid)
            return
        w, h, phase = struct.unpack_from('<3H', buf, pos)
        n = h * ((w + 3) // 4)
        if phase != 0 or w < 1 or h < 1 or pos + 6 + n > len(buf):
            fail('panel.pix %s: bad image header %d %d %d' % (pid, w, h, phase))
            return
        img = unpack_pixels(buf[pos + 6:pos + 6 + n], w, h, 0, 'panel.pix ' + pid)
        pos += 6 + n
        if img.shape != PANEL_SIZE:
            fail('panel.pix %s: %dx%d, tiles are %dx%d' % (pid, w, h, PANEL_SIZE[1], PANEL_SIZE[0]))
        elif (img > 0).mean() < 0.1:
            fail('panel.pix %s: nearly blank' % pid)
    if pos != len(buf):
        fail('panel.pix: %d bytes after the last picture' % (len(buf) - pos))
    for pid in sorted(PANEL_IDS - seen):
        fail('panel.pix: no picture for %s' % pid)
    for pid in sorted(seen - PANEL_IDS):
        fail('panel.pix: %s is no tile' % pid)


def report():
    if errors:
        for e in errors:
            print('FAIL:', e)
        sys.exit(1)
    print('data OK')
    sys.exit(0)


if __name__ == '__main__':
    main()
