#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Write every program-disk graphics file from the sources in assets/.

    tools/make_data.py [--out DIR] [--icons DIR] [--sheets]

Default output is data/, and the launcher icons drawn from it go to
packaging/icons/; --sheets also redraws docs/contact-sheet.png,
docs/font-sheet.png, docs/font-sheet-extra.png and docs/panel-sheet.png
(the picture panel's word pictures).  The letters beyond ASCII come from
Debian's misc-fixed 6x10 font (xfonts-base, converted with pcf2bdf).
Output is deterministic: the same inputs give the
same bytes.
"""
import argparse
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artgen import extra_font, formats, glyphs, objects, panel  # noqa: E402

ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, 'assets')
EXTRA_FONT_FILE = 'letters.uni'


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def build(out):
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, 'pointer.dat'), formats.image_record(glyphs.arrow(ASSETS)))
    font, height = glyphs.font(ASSETS)
    for fname, imgs in font.items():
        write(os.path.join(out, fname), b''.join(formats.image_record(i) for i in imgs))
    # The letters beyond ASCII: a count, then each glyph's code point (32
    # bits) and its image record, code points ascending.
    extra, _, _ = extra_font.extra_glyphs(ASSETS)
    write(os.path.join(out, EXTRA_FONT_FILE), struct.pack('<H', len(extra)) + b''.join(
        struct.pack('<I', c) + formats.image_record(img) for c, img in extra))
    write(os.path.join(out, 'char_sq.dat'),
          b''.join(formats.image_record(i) for i in glyphs.cells(ASSETS, height)))
    write(os.path.join(out, 'z.dat'),
          b''.join(formats.image_record(i) for i in glyphs.zibo(ASSETS)))
    # The printer choice as shipped: model 2, the program's default.
    write(os.path.join(out, 'prt.dat'), struct.pack('<H', 2))
    table = objects.read_table(ASSETS)
    built = {}
    for kind in objects.all_kinds():
        sizes = objects.build_kind(table[kind], ASSETS)
        built[kind] = sizes
        data = struct.pack('<H', 0)
        for img, mask in sizes:
            data += formats.packed_image(img) + formats.packed_image(mask)
        write(os.path.join(out, objects.file_name(kind)), data)
    write(os.path.join(out, 'panel.pix'), formats.panel_pictures(panel.build(ASSETS)))
    return built


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(ROOT, 'data'))
    ap.add_argument('--icons', default=os.path.join(ROOT, 'packaging', 'icons'),
                    help='folder for the hicolor launcher icons')
    ap.add_argument('--sheets', action='store_true')
    ap.add_argument('--preview', metavar='PNG',
                    help='only draw a contact sheet of --kinds into PNG (no data written)')
    ap.add_argument('--kinds', default='')
    args = ap.parse_args()
    if args.preview:
        from artgen import sheets
        table = objects.read_table(ASSETS)
        kinds = args.kinds.split(',') if args.kinds else objects.all_kinds()
        sheets.contact_sheet({k: objects.build_kind(table[k], ASSETS) for k in kinds},
                             args.preview, sheet_w=1500)
        return
    built = build(args.out)
    from artgen import icons
    icons.write_icons(args.out, ASSETS, args.icons)
    if args.sheets:
        from artgen import sheets
        sheets.contact_sheet(built, os.path.join(ROOT, 'docs', 'contact-sheet.png'))
        sheets.font_sheet(ASSETS, os.path.join(ROOT, 'docs', 'font-sheet.png'))
        sheets.extra_sheet(ASSETS, extra_font.extra_glyphs(ASSETS)[0],
                           os.path.join(ROOT, 'docs', 'font-sheet-extra.png'))
        sheets.panel_sheet(panel.build(ASSETS), os.path.join(ROOT, 'docs', 'panel-sheet.png'))


if __name__ == '__main__':
    main()
