#!/usr/bin/env python3
"""Checks the scene pictures and the font against what the launcher does
with them.

    check_scenes.py [DIR]      (DIR defaults to assets/pictures)

Prints one line per broken rule and exits with status 1 if there is any.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'pyart'))

from canvas import load_png  # noqa: E402
from cgapng import PALETTE, chunks  # noqa: E402
from draw_scenes import DEFAULT_OUT, DOOR_X, DOOR_Y, font_cell_at  # noqa: E402
from fontdata import CODE_PAGE_LETTERS  # noqa: E402

# The body of a PLTE chunk holding the four CGA palette-0 colours.
PLTE = bytes(c for colour in PALETTE for c in colour)

# The balloon's text area, relative to the balloon's top-left corner: the
# pages put 8x8 text from x 12 ("Subtraction!") to 107 and y 16 to 65 on the
# screen, and the balloon is drawn at (0, 10).
BALLOON_TEXT = (12, 6, 107, 55)

# Cells the certificate writes into (x0, y0, x1, y1 on the screen): the
# longest name line (10 + 1 + 10 characters), the longest title, and the
# two results (three cells each, for results of 100 and more).
CERT_TEXT = [(80, 101, 247, 108), (132, 126, 187, 133), (136, 137, 159, 144), (120, 147, 143, 154)]


def palette_of(path):
    """The body of the file's PLTE chunk (None without one)."""
    with open(path, 'rb') as f:
        data = f.read()
    return next((body for kind, body in chunks(data) if kind == b'PLTE'), None)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    errors = []
    pics = {}
    for name in ('zub_hse', 'zub_door', 'zub_ins', 'zub_cert', 'zub_cpt', 'chrset'):
        path = os.path.join(src, name + '.png')
        pic = load_png(path)
        if (pic.w, pic.h) != (320, 200):
            errors.append('%s: size %dx%d, not 320x200' % (name, pic.w, pic.h))
        if palette_of(path) != PLTE:
            errors.append('%s: palette is not the four CGA palette-0 colours' % name)
        if max(map(max, pic.px)) > 3:
            errors.append('%s: pixel index above 3' % name)
        pics[name] = pic

    # balloon image and mask
    door = pics['zub_door']
    for y in range(62):
        for x in range(124):
            img, mask = door.get(x, 129 + y), door.get(128 + x, 129 + y)
            if mask not in (0, 3):
                errors.append('B2 (%d,%d): mask colour %d' % (x, y, mask))
            if mask == 3 and img != 0:
                errors.append('B1 (%d,%d): not 0 where the mask lets the house show' % (x, y))
    x0, y0, x1, y1 = BALLOON_TEXT
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if door.get(128 + x, 129 + y) != 0 or door.get(x, 129 + y) != 3:
                errors.append('balloon text area (%d,%d) is not plain brown inside the balloon' % (x, y))

    # door frames: same casing as the house, each frame different
    house = pics['zub_hse']
    frames = [door.region(76 * k, 0, 76, 112) for k in range(4)]
    shut = house.region(DOOR_X, DOOR_Y, 76, 112)
    for k, f in enumerate(frames):
        for y in range(112):
            for x in list(range(0, 6)) + list(range(70, 76)):
                if f.get(x, y) != shut.get(x, y):
                    errors.append('D%d: casing pixel (%d,%d) differs from the house' % (k + 1, x, y))
                    break
        if f.px == shut.px:
            errors.append('D%d: same as the shut door' % (k + 1))
    for k in range(3):
        if frames[k].px == frames[k + 1].px:
            errors.append('D%d and D%d are the same' % (k + 1, k + 2))

    # doorbell prompt row
    for y in range(192, 200):
        for x in range(32, 272):
            if house.get(x, y) != 0:
                errors.append('house: text row 24 not black at (%d,%d)' % (x, y))
                break

    # font cells
    font = pics['chrset']
    for band, colours in ((0, {3}), (1, {1}), (2, {3, 2})):
        for code in list(range(32, 127)) + sorted(CODE_PAGE_LETTERS.values()):
            cx, cy = font_cell_at(code, band)
            cell = {font.get(cx + i, cy + j) for j in range(8) for i in range(8)}
            lit = cell - {0}
            if code == 32 and lit:
                errors.append('font band %d: space is not blank' % band)
            if code != 32 and not lit:
                errors.append('font band %d: empty cell for %r' % (band, bytes([code]).decode('cp437')))
            if code != 32 and not lit <= colours:
                errors.append('font band %d: %r uses colours %s' % (band, bytes([code]).decode('cp437'), sorted(lit)))
            if code != 32 and 3 not in cell and band != 1:
                errors.append('font band %d: %r has no colour-3 pixel' % (band, bytes([code]).decode('cp437')))

    # certificates: blank paper where the text goes; print version line art
    for name in ('zub_cert', 'zub_cpt'):
        pic = pics[name]
        for (x0, y0, x1, y1) in CERT_TEXT:
            if any(pic.get(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)):
                errors.append('%s: text area (%d,%d)-(%d,%d) is not blank paper' % (name, x0, y0, x1, y1))
    cpt = pics['zub_cpt']
    cells = [v for row in cpt.px for v in row]
    if set(cells) - {0, 3}:
        errors.append('zub_cpt: uses colours other than paper (0) and ink (3)')
    ink = sum(1 for v in cells if v) / len(cells)
    if ink > 0.15:
        errors.append('zub_cpt: %.0f%% ink, too much solid fill for the printer' % (ink * 100))

    for e in errors[:50]:
        print(e)
    if errors:
        print('%d problem(s)' % len(errors))
        return 1
    print('all scene pictures keep their rules (ink on the print certificate: %.1f%%)' % (ink * 100))
    return 0


if __name__ == '__main__':
    sys.exit(main())
