# SPDX-License-Identifier: GPL-3.0-or-later
"""Contact sheet of every object and a sheet of the font, arrow and Zibo,
drawn the way the program draws them, enlarged 3x with the screen's 1.2
pixel aspect applied."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from . import glyphs, objects

BLUE, BLACK = (0, 0, 170), (0, 0, 0)
PALETTE = [(85, 255, 85), (255, 85, 85), (255, 255, 85)]  # colours 1-3, intensified
SCALE = 3
LABEL = (255, 255, 255)


def _label_font():
    try:
        return ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 20)
    except OSError:
        return ImageFont.load_default()


def to_rgb(screen, bg):
    h, w = screen.shape
    rgb = np.zeros((h, w, 3), dtype=np.uint8)
    rgb[:] = bg
    for c in range(1, 4):
        rgb[screen == c] = PALETTE[c - 1]
    im = Image.fromarray(rgb)
    return im.resize((round(w * SCALE * 1.2), h * SCALE), Image.NEAREST)


def put(screen, img, x, y, mode):
    h, w = img.shape
    area = screen[y:y + h, x:x + w]
    if mode == 'copy':
        area[:] = img
    elif mode == 'xor':
        area ^= img
    elif mode == 'and':
        area &= img


def sprite(screen, img, mask, x, y):
    put(screen, mask, x, y, 'and')
    put(screen, img, x, y, 'xor')


def contact_sheet(built, path, sheet_w=3000):
    font = _label_font()
    blocks = []
    for kind, sizes in built.items():
        w = sum(i.shape[1] for i, _ in sizes) + 4 * 4
        h = max(i.shape[0] for i, _ in sizes) + 4
        panels = []
        for bg in (BLUE, BLACK):
            scr = np.zeros((h, w), dtype=np.uint8)
            x = 4
            for img, mask in sizes:
                sprite(scr, img, mask, x, h - 2 - img.shape[0])
                x += img.shape[1] + 4
            panels.append(to_rgb(scr, bg))
        pw, ph = panels[0].size
        label = '%s  (%s)  %s' % (kind, objects.file_name(kind),
                                  ' / '.join('%dx%d' % (i.shape[1], i.shape[0]) for i, _ in sizes))
        lw = int(font.getlength(label)) + 10 if hasattr(font, 'getlength') else 420
        blk = Image.new('RGB', (max(2 * pw + 10, lw), ph + 28), (40, 40, 40))
        ImageDraw.Draw(blk).text((4, 2), label, fill=LABEL, font=font)
        blk.paste(panels[0], (0, 28))
        blk.paste(panels[1], (pw + 10, 28))
        blocks.append(blk)
    # shelf layout, one section per object file extension
    by_name = dict(zip(built.keys(), blocks))
    sections = []
    titles = {'gnx': 'shared by several sets (.gnx)', 'fmx': 'Farm (.fmx)',
              'sfx': 'Safari (.sfx)', 'msx': 'Main_Str (.msx)'}
    for ext in ('gnx', 'fmx', 'sfx', 'msx'):
        names = [k for k in built if objects.file_name(k).endswith('.' + ext)]
        if names:
            sections.append((titles[ext], [by_name[k] for k in names]))
    rows = []
    for title, blks in sections:
        head = Image.new('RGB', (sheet_w, 36), (70, 70, 70))
        ImageDraw.Draw(head).text((6, 6), title, fill=LABEL, font=font)
        rows.append([head])
        row, rw = [], 0
        for b in blks:
            if row and rw + b.width > sheet_w:
                rows.append(row); row, rw = [], 0
            row.append(b); rw += b.width + 12
        rows.append(row)
    H = sum(max(b.height for b in r) + 12 for r in rows)
    sheet = Image.new('RGB', (sheet_w, H), (40, 40, 40))
    y = 0
    for r in rows:
        x = 0
        for b in r:
            sheet.paste(b, (x, y)); x += b.width + 12
        y += max(b.height for b in r) + 12
    sheet.save(path, optimize=True)


def text(screen, table, s, x, y, cell=None, mode=None):
    for ch in s:
        g = table.get(ch)
        if ch == ' ':
            pass
        elif g is None:
            continue
        else:
            put(screen, g, x, y, 'copy')
        if cell is not None:
            put(screen, cell, x, y, mode)
        x += glyphs.CELL_W
    return x


def font_sheet(assets, path):
    fnt, gh = glyphs.font(assets)
    table = {}
    for fname, chars in (('letters.cap', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'),
                         ('letters.alf', 'abcdefghijklmnopqrstuvwxyz'),
                         ('numerals.num', '0123456789'),
                         ('punc.pnc', glyphs.PUNCTUATION)):
        table.update(zip(chars, fnt[fname]))
    cells = glyphs.cells(assets, gh)
    styles = [('plain', None, None), ('normal', 1, 'and'), ('strong', 2, 'and'),
              ('highlighted', 2, 'xor')]
    lines = ['ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz',
             '0123456789 ;,.:?()-_\'"!', 'Put Zibo at the place for the cow',
             'Which object do you want to move?', 'giraffe  policecar  jumpy quiz']
    W, lh = 240, 15
    H = len(styles) * (len(lines) * lh + 8) + 80
    label_font = _label_font()
    out_panels = []
    for bg in (BLUE, BLACK):
        scr = np.zeros((H, W), dtype=np.uint8)
        y = 4
        names = []
        for name, ci, mode in styles:
            names.append((name, y))
            for ln in lines:
                text(scr, table, ln, 4, y, cells[ci] if ci is not None else None, mode)
                y += lh
            y += 8
        # object-name list rows 11 apart, as at the right of the command area
        for i, n in enumerate(['barn', 'boy', 'bull', 'car']):
            text(scr, table, n, 180, y + 11 * i)
        # selection arrow beside a small block, and Zibo over patches of colour
        arr = glyphs.arrow(assets)
        scr[y:y + 20, 120:140] = 3
        put(scr, arr, 110, y + 8, 'copy')
        # Zibo's five sizes by exclusive-or over stripes of all four colours
        zy = y + 30
        for c in range(4):
            scr[zy + 20 + c * 5:zy + 25 + c * 5, 4:170] = c
        zx = 4
        for img in glyphs.zibo(assets):
            n = img.shape[0]
            put(scr, img, zx, zy + 40 - n, 'xor')
            zx += n + 5
        im = to_rgb(scr, bg)
        d = ImageDraw.Draw(im)
        for name, yy in names:
            d.text((im.width - 150, yy * SCALE), name, fill=LABEL, font=label_font)
        out_panels.append(im)
    sheet = Image.new('RGB', (out_panels[0].width * 2 + 20, out_panels[0].height), (40, 40, 40))
    sheet.paste(out_panels[0], (0, 0))
    sheet.paste(out_panels[1], (out_panels[0].width + 20, 0))
    sheet.save(path, optimize=True)


PALETTE_1 = [(85, 255, 255), (255, 85, 255), (255, 255, 255)]  # colours 1-3 of palette 1
PANEL_SCALE = 4


def _panel_rgb(img, palette):
    h, w = img.shape
    rgb = np.zeros((h, w, 3), dtype=np.uint8)
    rgb[:] = BLUE
    for c in range(1, 4):
        rgb[img == c] = palette[c - 1]
    im = Image.fromarray(rgb)
    return im.resize((round(w * PANEL_SCALE * 1.2), h * PANEL_SCALE), Image.NEAREST)


def panel_sheet(pictures, path, columns=6):
    """Every word picture of the panel, enlarged, on the screen's blue in
    both palettes, with its id under it."""
    font = _label_font()
    blocks = []
    for pid, img in pictures:
        a, b = _panel_rgb(img, PALETTE), _panel_rgb(img, PALETTE_1)
        blk = Image.new('RGB', (a.width * 2 + 12, a.height + 34), (40, 40, 40))
        blk.paste(a, (0, 0))
        blk.paste(b, (a.width + 12, 0))
        ImageDraw.Draw(blk).text((4, a.height + 6), pid, fill=LABEL, font=font)
        blocks.append(blk)
    bw, bh = blocks[0].size
    rows = (len(blocks) + columns - 1) // columns
    sheet = Image.new('RGB', (columns * (bw + 16) + 16, rows * (bh + 16) + 16), (40, 40, 40))
    for i, blk in enumerate(blocks):
        sheet.paste(blk, (16 + (i % columns) * (bw + 16), 16 + (i // columns) * (bh + 16)))
    sheet.save(path, optimize=True)
