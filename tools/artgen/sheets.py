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


def to_rgb(screen, bg, palette=None, scale=None):
    palette = palette or PALETTE
    scale = scale or SCALE
    h, w = screen.shape
    rgb = np.zeros((h, w, 3), dtype=np.uint8)
    rgb[:] = bg
    for c in range(1, 4):
        rgb[screen == c] = palette[c - 1]
    im = Image.fromarray(rgb)
    return im.resize((round(w * scale * 1.2), h * scale), Image.NEAREST)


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
    table = glyphs.font_table(fnt)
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


# A line of each language's own letters, for the extra letters' sheet.
EXTRA_LINES = [
    'ABC abc 123 Put Zibo at the place',
    'es: \u00bfD\u00f3nde est\u00e1 el \u00e1rbol? \u00a1Ni\u00f1o! \u00c1\u00c9\u00cd\u00d3\u00da\u00d1\u00dc',
    'fr: \u00ab\u00c7a\u00bb \u00e0 \u00e9t\u00e9 \u0153uf \u00e6 \u00eele ga\u00eft \u00ff \u00c0\u00c2\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb\u00ce\u00cf\u00d4\u0152\u00d9\u00db\u0178',
    'de: \u201eL\u00f6we\u201c Stra\u00dfe B\u00e4r T\u00fcr \u00c4\u00d6\u00dc',
    'pt: ma\u00e7\u00e3 c\u00e3o av\u00f4 p\u00e9 \u00c3\u00d5\u00c2\u00ca\u00d4',
    'it: citt\u00e0 perch\u00e9 pi\u00f9 \u00c8\u00cc\u00d2',
    'nl: \u00e9\u00e9n ge\u00efnd caf\u00e9 \u00cb\u00cf',
    'pl: \u017c\u00f3\u0142w \u0142\u00f3d\u017a g\u0119\u015b \u0107ma \u0105 \u0144 \u0104\u0106\u0118\u0141\u0143\u00d3\u015a\u0179\u017b',
    'tr: \u0131nek \u0130nek \u00e7i\u00e7ek do\u011fa ku\u015f \u00c7\u011e\u015e\u00d6\u00dc',
    'uk: \u043a\u043e\u0440\u043e\u0432\u0430 \u0457\u0436\u0430\u043a \u0491\u0430\u043d\u043e\u043a \u0454\u043d\u043e\u0442 \u043c\u2019\u044f\u0447 \u0432\u2019\u0454 \u043f\u02bc\u044f\u0442\u044c',
    'uk: \u0410\u0411\u0412\u0413\u0490\u0414\u0415\u0404\u0416\u0417\u0418\u0406\u0407\u0419\u041a\u041b\u041c\u041d\u041e\u041f\u0420\u0421\u0422\u0423\u0424\u0425\u0426\u0427\u0428\u0429\u042c\u042e\u042f',
    'uk: \u0430\u0431\u0432\u0433\u0491\u0434\u0435\u0454\u0436\u0437\u0438\u0456\u0457\u0439\u043a\u043b\u043c\u043d\u043e\u043f\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448\u0449\u044c\u044e\u044f',
]


def extra_sheet(assets, extra, path):
    """The extra letters beside the program's own, in the program's text
    styles, a line per language: for reviewing their style."""
    fnt, gh = glyphs.font(assets)
    table = glyphs.font_table(fnt)
    table.update((chr(c), img) for c, img in extra)
    cells = glyphs.cells(assets, gh)
    W, lh = 320, 12
    H = len(EXTRA_LINES) * lh * 2 + 12
    scr = np.zeros((H, W), dtype=np.uint8)
    y = 4
    for ci, mode in ((None, None), (2, 'and')):
        for ln in EXTRA_LINES:
            text(scr, table, ln, 4, y, cells[ci] if ci is not None else None, mode)
            y += lh
        y += 4
    to_rgb(scr, BLUE).save(path, optimize=True)


PALETTE_1 = [(85, 255, 255), (255, 85, 255), (255, 255, 255)]  # colours 1-3 of palette 1
PANEL_SCALE = 4


def panel_sheet(pictures, path, columns=6):
    """Every word picture of the panel, enlarged, on the screen's blue in
    both palettes, with its id under it."""
    font = _label_font()
    blocks = []
    for pid, img in pictures:
        a, b = to_rgb(img, BLUE, PALETTE, PANEL_SCALE), to_rgb(img, BLUE, PALETTE_1, PANEL_SCALE)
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
