#!/usr/bin/env python3
"""Contact sheet of the launcher's artwork.

    python3 tools/contact-sheet/contact_sheet.py [--pictures DIR] [--out DIR]

Reads the picture sources (assets/pictures/*.png, 320x200, four colours) and
writes to DIR (default build/contact-sheet):

  pictures/<name>.png   each picture at 3x, every rectangle that a scene cuts
                        from it outlined and labelled with its shape name
  scenes/NN_<name>.png  each composed scene frame at 3x, as the scene shows
                        it: copy, exclusive-or and mask drawing at byte-aligned
                        x, the picture font's cells exclusive-ored or copied;
                        then the activities' boards drawn with their own
                        images (assets/kit, assets/blokkit): Gapzo borrowing,
                        Blokkit's three blocks and a carry joining them
  index.html            all of them on one page

Only the Python standard library is used.
"""

import argparse
import html
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'pyart'))
from canvas import enlarge, printout_dots  # noqa: E402
from cgapng import PALETTE as CGA, read_png, write_png  # noqa: E402

# Extra colours of the sheet itself (never in a picture): outline and label.
SHEET = CGA + [(255, 255, 255), (255, 255, 85), (85, 255, 255), (255, 85, 255)]
WHITE, YELLOW, CYAN, MAGENTA = 4, 5, 6, 7


def write_sheet(path, rows, palette=SHEET):
    """A page of the sheet: an 8-bit indexed PNG, packed at zlib's default level."""
    write_png(path, rows, 8, palette, level=6)

# ---------------------------------------------------------------------------
# Where the launcher cuts its shapes: name -> (picture, x, y, width px, height)
# ---------------------------------------------------------------------------

SHAPES = [
    ('figure', 'zub_shp1', 0, 0, 104, 152),
    ('second figure', 'zub_shp1', 228, 0, 92, 142),
    ('I1', 'zub_shp1', 104, 0, 124, 40),
    ('I2', 'zub_shp1', 104, 87, 128, 40),
    ('I3', 'zub_shp1', 0, 152, 76, 24),
    ('I5', 'zub_shp1', 284, 164, 16, 8),
    ('N1', 'zub_shp2', 0, 0, 76, 142),
    ('N2', 'zub_shp2', 192, 0, 116, 40),
    ('N3', 'zub_shp2', 192, 48, 116, 40),
    ('N4', 'zub_shp2', 192, 96, 116, 40),
    ('N5', 'zub_shp2', 0, 161, 56, 38),
    ('I4', 'zub_shp2', 64, 146, 220, 53),
    ('D1', 'zub_door', 0, 0, 76, 112),
    ('D2', 'zub_door', 76, 0, 76, 112),
    ('D3', 'zub_door', 152, 0, 76, 112),
    ('D4', 'zub_door', 228, 0, 76, 112),
    ('B1', 'zub_door', 0, 129, 124, 62),
    ('B2', 'zub_door', 128, 129, 124, 62),
    ('D5', 'zub_dor2', 0, 0, 76, 112),
    ('FM', 'zub_dor2', 84, 0, 104, 152),
    ('M1 C1', 'zub_shp3', 0, 0, 88, 113),
    ('M2 C2', 'zub_shp3', 88, 0, 88, 113),
    ('M3', 'zub_shp3', 0, 115, 156, 84),
    ('M4 C3', 'zub_shp3', 178, 115, 60, 31),
    ('M5 C4', 'zub_shp3', 178, 155, 60, 31),
    ('M6 C5', 'zub_ins', 104, 88, 60, 31),
    ('M11 C8', 'zub_ins', 180, 88, 88, 113),
    ('M7 C6', 'zub_shp4', 0, 0, 88, 112),
    ('M8 C7', 'zub_shp4', 88, 0, 88, 112),
    ('M9', 'zub_shp4', 0, 125, 100, 53),
    ('M10 C10', 'zub_shp4', 104, 125, 100, 53),
    ('C9', 'zub_shp4', 208, 125, 100, 53),
    ('font', 'chrset', 0, 0, 320, 96),
]
for _k in range(9):
    SHAPES.append(('L%d' % _k, 'zub_shp1', 16 * _k, 179, 16, 10))
    SHAPES.append(('R%d' % _k, 'zub_shp1', 16 * _k, 190, 16, 10))
for _k in range(11):
    SHAPES.append(('T%d' % _k, 'zub_shp1', 144 + 16 * _k, 179, 16, 10))
for _k, _x in enumerate((144, 160, 176)):
    SHAPES.append(('T%d' % (11 + _k), 'zub_shp1', _x, 189, 16, 10))

PICTURES = ['zub_shp1', 'zub_shp2', 'zub_shp3', 'zub_shp4', 'zub_hse', 'zub_door', 'zub_dor2',
            'zub_ins', 'zub_cert', 'zub_cpt', 'chrset']


def shape(pics, name):
    for n, pic, x, y, w, h in SHAPES:
        if name in n.split(' ') or name == n:
            return Shape(pics[pic], x, y, w, h)
    raise KeyError(name)


class Shape:
    """A byte-aligned rectangle cut from a picture (what INIT_SHAPE keeps)."""

    def __init__(self, pic, x, y, w, h):
        x = x // 4 * 4
        self.w, self.h = w, h
        self.px = [[(pic[y + j][x + i] if y + j < 200 else 0) for i in range(w)] for j in range(h)]


# ---------------------------------------------------------------------------
# The screen and the drawing operations, as the library does them
# ---------------------------------------------------------------------------


class Screen:
    def __init__(self, pic=None):
        self.px = [row[:] for row in pic] if pic else [[0] * 320 for _ in range(200)]

    def copy(self):
        return Screen(self.px)

    def _each(self, s, x, y, op):
        x = x // 4 * 4
        for j in range(s.h):
            if not 0 <= y + j < 200:
                continue
            row = self.px[y + j]
            for i in range(s.w):
                if 0 <= x + i < 320:
                    row[x + i] = op(row[x + i], s.px[j][i], i, j)

    def draw(self, s, x, y):
        self._each(s, x, y, lambda d, v, i, j: v)

    def xor(self, s, x, y):
        self._each(s, x, y, lambda d, v, i, j: d ^ v)

    def mask(self, m, s, x, y):
        self._each(s, x, y, lambda d, v, i, j: (d & m.px[j][i]) ^ v)

    def draw_double(self, s, x, y):
        x = x // 4 * 4
        for j in range(s.h):
            for i in range(s.w):
                for dy in (0, 1):
                    for dx in (0, 1):
                        self.px[y + 2 * j + dy][x + 2 * i + dx] = s.px[j][i]

    def xor_box(self, wbytes, h, x, y):
        x = x // 4 * 4
        for j in range(h):
            for i in range(4 * wbytes):
                self.px[y + j][x + i] ^= 3

    def font_text(self, font, s, x, y, band, op):
        """DRAW_TEXT / XOR_TEXT: 8x8 cells of the font picture."""
        for ch in s:
            c = ord(ch)
            sx, sy = (c % 40) * 8, (c // 40) * 8 + 32 * band
            for j in range(8):
                for i in range(8):
                    v = font[sy + j][sx + i]
                    xx = x // 4 * 4 + i
                    if op == 'xor':
                        self.px[y + j][xx] ^= v
                    else:
                        self.px[y + j][xx] = v
            x += 8
            if x > 312:
                x, y = 0, y + 8

    def bios_text(self, s, row, col):
        """A prompt printed through the console: colour 3 in 8x8 cells,
        the cursor position counted from 0 as the BIOS does."""
        for k, ch in enumerate(s):
            rows = BIOS_FONT.get(ch, BIOS_FONT.get(ch.upper(), BIOS_FONT['?']))
            x0, y0 = (col + k) * 8, row * 8
            for j in range(8):
                for i in range(8):
                    on = j < len(rows) and i < len(rows[j]) and rows[j][i] == '#'
                    if 0 <= x0 + i < 320 and 0 <= y0 + j < 200:
                        self.px[y0 + j][x0 + i] = 3 if on else 0


# A plain 8x8 font for the console prompts in the frames (not the artwork).
def _bios_font():
    sys.path.insert(0, os.path.join(ROOT, 'tools', 'art-scenes'))
    try:
        from fontdata import GLYPHS
        return GLYPHS
    except ImportError:
        return {'?': ['.####...', '##..##..', '....##..', '...##...', '..##....', '........',
                      '..##....', '........']}


BIOS_FONT = _bios_font()

# ---------------------------------------------------------------------------
# A small label font for the sheet (3x5, drawn at 2x on the 3x pictures)
# ---------------------------------------------------------------------------

LABEL_FONT = {
    'A': "010101111101101", 'B': "110101110101110", 'C': "011100100100011", 'D': "110101101101110",
    'E': "111100110100111", 'F': "111100110100100", 'G': "011100101101011", 'H': "101101111101101",
    'I': "111010010010111", 'J': "001001001101010", 'K': "101101110101101", 'L': "100100100100111",
    'M': "101111111101101", 'N': "110101101101101", 'O': "010101101101010", 'P': "110101110100100",
    'Q': "010101101110011", 'R': "110101110101101", 'S': "011100010001110", 'T': "111010010010010",
    'U': "101101101101111", 'V': "101101101101010", 'W': "101101111111101", 'X': "101101010101101",
    'Y': "101101010010010", 'Z': "111001010100111", '0': "111101101101111", '1': "010110010010111",
    '2': "110001010100111", '3': "110001010001110", '4': "101101111001001", '5': "111100110001110",
    '6': "011100110101010", '7': "111001010010010", '8': "010101010101010", '9': "010101011001110",
    ' ': "000000000000000", '-': "000000111000000", '(': "010100100100010", ')': "010001001001010",
    ',': "000000000010100", '.': "000000000000010", '/': "001001010100100", ':': "000010000010000",
    '+': "000010111010000", '=': "000111000111000", "'": "010010000000000", '!': "010010010000010",
}


def label(img, x, y, s, fg=YELLOW, bg=0, scale=2):
    """Writes a label with a dark box behind it; returns its width."""
    s = s.upper()
    w = len(s) * 4 * scale + scale
    h = 5 * scale + 2 * scale
    for j in range(h):
        for i in range(w):
            if 0 <= y + j < len(img) and 0 <= x + i < len(img[0]):
                img[y + j][x + i] = bg
    for k, ch in enumerate(s):
        bits = LABEL_FONT.get(ch, LABEL_FONT[' '])
        for j in range(5):
            for i in range(3):
                if bits[j * 3 + i] == '1':
                    for a in range(scale):
                        for b in range(scale):
                            yy = y + scale + j * scale + a
                            xx = x + scale + (k * 4 + i) * scale + b
                            if 0 <= yy < len(img) and 0 <= xx < len(img[0]):
                                img[yy][xx] = fg
    return w


def outline(img, x, y, w, h, col, scale=3):
    x = x // 4 * 4
    x0, y0, x1, y1 = x * scale, y * scale, (x + w) * scale - 1, (y + h) * scale - 1
    H, W = len(img), len(img[0])
    for xx in range(x0, x1 + 1):
        for yy in (y0, min(y1, H - 1)):
            if 0 <= xx < W and 0 <= yy < H:
                img[yy][xx] = col
    for yy in range(y0, min(y1, H - 1) + 1):
        for xx in (x0, x1):
            if 0 <= xx < W:
                img[yy][xx] = col


def picture_sheet(name, pic):
    img = enlarge(pic)
    cols = [WHITE, CYAN, MAGENTA, YELLOW]
    k = 0
    labels = []
    for n, p, x, y, w, h in SHAPES:
        if p != name:
            continue
        col = cols[k % len(cols)]
        k += 1
        outline(img, x, y, w, h, col)
        labels.append((n, x, y, w, col))
    for n, x, y, w, col in labels:
        lx = x // 4 * 4 * 3 + 2
        ly = y * 3 + 2
        # small shapes of a strip (walkers, tiles) carry their label inside
        label(img, lx, ly, n, fg=col, scale=1 if w < 40 else 2)
    return img


# ---------------------------------------------------------------------------
# The scenes, frame by frame
# ---------------------------------------------------------------------------

PARADE_STOPS = [140, 116, 100, 84, 60, 44, 28, 156, 172, 188, 204, 220, 236, 252]


def balloon_x(length, field=10, base=16):
    return base + 4 * (field - length)


def scenes(pics, first='Jennifer', last='Macdonald', title='Gapzo', results=(7, 12)):
    """Yields (name, caption, screen) for each frame worth looking at."""
    font = pics.get('chrset')
    need = lambda *names: all(n in pics for n in names)  # noqa: E731

    if need('zub_shp1', 'zub_shp2'):
        fig, second = shape(pics, 'figure'), shape(pics, 'second figure')
        i1, i2, i3, i4, i5 = (shape(pics, n) for n in ('I1', 'I2', 'I3', 'I4', 'I5'))
        s = Screen()
        s.draw(fig, 0, 24)
        yield 'intro_1_figure', 'Intro: the figure dissolves in at (0, 24)', s.copy()
        s.draw(i1, 108, 24)
        s.draw_double(i3, 132, 100)
        yield 'intro_2_card', 'Intro: card I1 at (108, 24), emblem I3 at double size at (132, 100)', s.copy()
        s.xor(i1, 108, 24)
        s.draw(i4, 88, 20)
        yield 'intro_3_logo', 'Intro: I1 erased by exclusive-or, logo I4 dissolved in at (88, 20)', s.copy()
        s.xor(fig, 0, 24)
        s.draw(second, 0, 24)
        yield 'intro_4_second', 'Intro: figure erased by exclusive-or, second figure at (0, 24)', s.copy()
        walking = s.copy()
        walking.xor(shape(pics, 'L0'), 40, 180)
        walking.xor(shape(pics, 'R1'), 260, 180)
        walking.xor(shape(pics, 'L4'), 12, 180)
        walking.xor(shape(pics, 'R5'), 288, 180)
        walking.xor(shape(pics, 'L8'), 72, 180)
        walking.xor(shape(pics, 'R7'), 200, 180)
        yield 'intro_5_walking', 'Intro: walkers of the three cycles on their way (sample)', walking
        for p in range(7):
            cyc = (p % 3) * 3
            s.xor(shape(pics, 'L%d' % (cyc + (PARADE_STOPS[p] // 4) % 3)), PARADE_STOPS[p], 180)
            s.xor(shape(pics, 'R%d' % (cyc + (PARADE_STOPS[7 + p] // 4) % 3)), PARADE_STOPS[7 + p], 180)
            if p == 0:
                s.draw(i5, 52, 32)
        yield 'intro_6_parade', 'Intro: all fourteen walkers standing; I5 raises his brow at (52, 32) after the first pass', s.copy()
        for k in range(14):
            x = PARADE_STOPS[6 - k] if k < 7 else PARADE_STOPS[k]
            s.draw(shape(pics, 'T%d' % k), x, 180)
        yield 'intro_7_tiles', 'Intro: the fourteen tiles cover the walkers', s.copy()
        s.xor(i4, 88, 20)
        s.draw(i2, 108, 24)
        yield 'intro_8_end', 'Intro: logo erased by exclusive-or, card I2 at (108, 24)', s.copy()

        n1, n2, n3, n4, n5 = (shape(pics, n) for n in ('N1', 'N2', 'N3', 'N4', 'N5'))
        s = Screen()
        s.draw(second, 12, 10)
        s.draw(n5, 24, 154)
        yield 'name_1_prop', 'Name entry: second figure at (12, 10), prop N5 at (24, 154)', s.copy()
        s.xor(second, 12, 10)
        s.draw(fig, 0, 0)
        s.draw(n2, 104, 0)
        yield 'name_2_card', 'Name entry: figure at (0, 0), card N2 at (104, 0)', s.copy()
        s.draw(n3, 104, 0)
        yield 'name_3_card', 'Name entry: card N3 at (104, 0)', s.copy()
        s.xor(fig, 0, 0)
        s.draw(n1, 12, 10)
        s.draw(n4, 104, 0)
        s.bios_text("Enter Your First Name:", 10, 17)
        s.bios_text(first, 12, 20)
        s.bios_text("Enter Your Last Name:", 15, 17)
        s.bios_text("----------", 17, 20)
        yield 'name_4_typing', 'Name entry: third figure N1 at (12, 10), card N4; the child types', s.copy()

    if need('zub_hse', 'zub_door', 'zub_dor2', 'zub_shp1') and font:
        fig = shape(pics, 'figure')
        fm, b1, b2 = shape(pics, 'FM'), shape(pics, 'B1'), shape(pics, 'B2')
        doors = [shape(pics, 'D%d' % k) for k in range(1, 6)]
        house = Screen(pics['zub_hse'])
        house.bios_text("[Press a Key To Ring Doorbell]", 24, 4)
        yield 'greet_1_house', 'Greeting: the house and the doorbell prompt (text row 24)', house.copy()
        for k, d in enumerate(doors):
            f = house.copy()
            f.draw(d, 144, 53)
            yield 'greet_2_door%d' % (k + 1), 'Greeting: door frame D%d at (144, 53)' % (k + 1), f
        s = house.copy()
        s.draw(doors[4], 144, 53)
        s.mask(fm, fig, 72, 34)
        yield 'greet_3_host', 'Greeting: the figure through its mask FM at (72, 34)', s.copy()
        s.mask(b2, b1, 0, 10)
        pages = [
            [("Hello,", 36, 16), (first, None, 25), (last, None, 33), ("Let The", 28, 41),
             ("Old Zuber", 20, 49), ("Help You,", 20, 57)],
            [("With,", 36, 24), ("Addition", 24, 33), ("And", 44, 41), ("Subtraction!", 12, 49)],
            [("Meet Me in", 16, 24), ("The Garage", 16, 33), ("in a Few", 24, 41), ("Minutes.", 24, 49)],
        ]
        for n, page in enumerate(pages):
            p = s.copy()
            for t, x, y in page:
                p.font_text(font, t, balloon_x(len(t)) if x is None else x, y, 0, 'xor')
            yield 'greet_4_page%d' % (n + 1), 'Greeting: balloon page %d' % (n + 1), p
        g = Screen(pics['zub_hse'])
        g.draw(doors[4], 144, 53)
        g.mask(fm, fig, 72, 34)
        g.mask(b2, b1, 0, 10)
        for t, x, y in (("Goodbye,", 24, 17), (first, None, 26), (last, None, 34), ("Come See", 24, 42),
                        ("Me Again", 24, 50), ("Soon!!", 32, 58)):
            g.font_text(font, t, balloon_x(len(t)) if x is None else x, y, 0, 'xor')
        yield 'goodbye_1_page', 'Goodbye: the same doorway, the goodbye page', g

    if need('zub_ins', 'zub_shp3', 'zub_shp4'):
        m = {n: shape(pics, n) for n in ('M1', 'M2', 'M3', 'M4', 'M5', 'M6', 'M7', 'M8', 'M9', 'M10',
                                          'M11', 'C9')}
        s = Screen(pics['zub_ins'])
        s.mask(m['M2'], m['M1'], 180, 88)
        s.mask(m['M5'], m['M4'], 104, 88)
        yield 'menu_1_enter', 'Menu: sprite M1 (mask M2) at (180, 88), small sprite M4 (mask M5) at (104, 88)', s.copy()
        before = s.copy()
        s.draw(m['M11'], 180, 88)
        s.mask(m['M8'], m['M7'], 180, 88)
        s.draw(m['M6'], 104, 88)
        s.mask(m['M10'], m['M9'], 144, 20)
        yield 'menu_2_sign', 'Menu: second frame M7 (mask M8), M6 restores, bubble M9 (mask M10) at (144, 20)', s.copy()
        s.draw(m['M3'], 8, 80)
        yield 'menu_3_panel', 'Menu: panel M3 at (8, 80)', s.copy()
        boxes = [(22, 10, 12, 87), (37, 9, 12, 97), (25, 9, 12, 107), (23, 9, 12, 117), (8, 9, 12, 127)]
        for k, (wb, hb, bx, by) in enumerate(boxes):
            f = s.copy()
            f.xor_box(wb, hb, bx, by)
            yield 'menu_4_pos%d' % k, 'Menu: highlight on entry %d (XOR_BOX)' % k, f
        c = before
        c.draw(m['M11'], 180, 88)
        c.mask(m['M8'], m['M7'], 180, 88)
        c.draw(m['M6'], 104, 88)
        c.mask(m['M10'], m['C9'], 88, 80)
        yield 'cert_1_bubble', 'Certificate: the menu with C9 (mask C10) at (88, 80)', c

    if need('zub_cert', 'zub_cpt') and font:
        for name, op in (('zub_cert', 'xor'), ('zub_cpt', 'copy')):
            s = Screen(pics[name])
            n = len(first) + len(last) + 1
            s.font_text(font, first + ' ' + last, 160 - (n // 2) * 8, 101, 2, op)
            s.font_text(font, title, 160 - len(title) * 4, 126, 2, op)
            s.font_text(font, '%2i' % results[0], 136, 137, 2, op)
            s.font_text(font, '%2i' % results[1], 122, 147, 2, op)
            yield ('cert_2_screen' if op == 'xor' else 'cert_3_print'), \
                ('Certificate on screen (XOR_TEXT, band 2)' if op == 'xor' else
                 'Print certificate (DRAW_TEXT, band 2)'), s


def read_images(folder):
    """The images of an activity's folder of sources, by name (no .png)."""
    imgs = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith('.png'):
            w, h, rows = read_png(os.path.join(folder, name))
            imgs[name[:-4]] = rows
    return imgs


def put(s, imgs, name, x, y, op='copy'):
    """PUT of an image: copied (PSET) or exclusive-ored."""
    for j, row in enumerate(imgs[name]):
        for i, v in enumerate(row):
            if op == 'xor':
                s.px[y + j][x + i] ^= v
            else:
                s.px[y + j][x + i] = v


def box(s, x0, y0, x1, y1, c):
    """A filled box, corners included."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            s.px[y][x] = c


def board(s, imgs, top, bottom, sign='minus'):
    """The activities' board: two numbers in big digits, the red sign before
    the lower one, the red answer bar under both."""
    three = len(top) == 3
    xs = (120, 145, 170) if three else (140, 165)
    for x, d in zip(xs, top):
        put(s, imgs, 'big_digit_%d' % d, x, 85)
    for x, d in zip(xs, bottom):
        put(s, imgs, 'big_digit_%d' % d, x, 107)
    bx = 100 if three else 120
    if sign == 'minus':
        box(s, bx + 1, 117, bx + 14, 119, 2)
    else:
        box(s, bx + 1, 117, bx + 13, 119, 2)
        box(s, bx + 6, 112, bx + 8, 124, 2)
    box(s, bx, 130, 198, 132, 2)


def mark(s, imgs, digit, x, y):
    """A digit of the column being worked, recoloured red."""
    for j, row in enumerate(imgs['big_digit_%d' % digit]):
        for i, v in enumerate(row):
            if v:
                s.px[y + j][x + i] = 2


def gapz_frames(kit_dir):
    """The activity's board with its built-in images (not a launcher picture,
    but drawn by the same hand): a problem, the host at both places."""
    imgs = read_images(kit_dir)
    if len(imgs) < 24:
        return

    def fill(s, x, y, c):
        todo = [(x, y)]
        while todo:
            x, y = todo.pop()
            if 0 <= x < 320 and 0 <= y < 200 and s.px[y][x] not in (0, c):
                s.px[y][x] = c
                todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]

    s = Screen()
    for i in (1, 2, 3):
        for x in range(20 - i, 216 + i):
            s.px[7 + i][x] = s.px[31 - i][x] = i
        for y in range(7 + i, 32 - i):
            s.px[y][20 - i] = s.px[y][215 + i] = i
    put(s, imgs, 'pose_right_a', 260, 65, 'xor')
    yield 'gapz_1_title', 'Gapzo: title frame and the host (pose_right_a at (260, 65))', s
    s = Screen()
    board(s, imgs, (5, 7), (2, 3))
    put(s, imgs, 'pose_right_a', 215, 90, 'xor')
    fill(s, 165 + 14, 107 + 8, 2)
    fill(s, 165 + 14, 85 + 8 - 5, 2)
    yield 'gapz_2_board', 'Gapzo: 57 - 23, ones column marked red, host at the right', s.copy()
    put(s, imgs, 'pose_right_a', 215, 90, 'xor')
    put(s, imgs, 'pose_right_b', 215, 90, 'xor')
    put(s, imgs, 'big_digit_4', 167, 135)
    yield 'gapz_3_point', 'Gapzo: after a wrong answer the host points (pose_right_b)', s
    s = Screen()
    board(s, imgs, (4, 3, 2), (1, 8, 5))
    for i in (1, 2, 3):
        x0, y0, x1, y1 = 145 + i, 85 + 17, 145 + i + 14, 85 + 3
        n = max(abs(x1 - x0), abs(y1 - y0))
        for k in range(n + 1):
            s.px[round(y0 + (y1 - y0) * k / n)][round(x0 + (x1 - x0) * k / n)] = 2
    put(s, imgs, 'small_digit_2', 145, 69)
    put(s, imgs, 'small_digit_1', 164, 69)
    put(s, imgs, 'pose_left_a', 50, 80, 'xor')
    put(s, imgs, 'pose_left_b', 50, 80, 'xor')
    put(s, imgs, 'pose_left_a', 50, 80, 'xor')
    put(s, imgs, 'pose_left_b', 50, 80, 'xor')
    put(s, imgs, 'pose_left_a', 50, 80, 'xor')
    yield 'gapz_4_borrow', 'Gapzo: 432 - 185 borrowing, a crossed-out digit and small digits, host at the left', s


# Where Blokkit lays out its blocks beside the board (blokkit/activity.h):
# the joined rod or flat at the tray's top left, the parts side by side a
# pitch apart, the cubes of a column in two rows, its rods in two rows.
TRAY_LEFT, JOINED_Y, PITCH = 2, 71, 7
CUBE_ROW_Y, CUBE_ROW_GAP, LOWER_ROD_ROW_Y = 134, 10, 126


def blokkit_frames(kit_dir, blokkit_dir):
    """Blokkit's blocks, and its board (drawn with the activities' shared
    digits and host) while a column carries: every part the column adds up
    to beside the board, and the block ten of them join into."""
    imgs = read_images(kit_dir)
    blocks = read_images(blokkit_dir)
    if len(imgs) < 24 or not all(n in blocks for n in ('unit_cube', 'ten_rod', 'hundred_flat')):
        return
    imgs.update(blocks)

    s = Screen()
    put(s, imgs, 'unit_cube', 40, JOINED_Y)
    put(s, imgs, 'ten_rod', 56, JOINED_Y)
    put(s, imgs, 'hundred_flat', 72, JOINED_Y)
    yield 'blokkit_1_blocks', 'Blokkit: its blocks, unit cube (6 x 6), ten rod (6 x 51), hundred flat (51 x 51)', s

    # A column that carries, at a level with carrying: the host stands at
    # row 80, right of the board, and points; the column's two digits are
    # marked.  column_x: (the column's index in the numbers, its x).
    def carrying(top, bottom, answers, column_x):
        s = Screen()
        board(s, imgs, top, bottom, sign='plus')
        put(s, imgs, 'pose_right_b', 215, 80, 'xor')
        for x, d in answers:
            put(s, imgs, 'big_digit_%d' % d, x, 135)
        mark(s, imgs, top[column_x[0]], column_x[1], 85)
        mark(s, imgs, bottom[column_x[0]], column_x[1], 107)
        return s

    def carry_box(s, x):
        for i in range(x + 1, x + 13):
            s.px[72][i] = s.px[85][i] = 2
        for y in range(72, 86):
            s.px[y][x + 1] = s.px[y][x + 12] = 2

    # 47 + 38: fifteen cubes, 7 over 8, while the carry is asked.
    s = carrying((4, 7), (3, 8), [(165, 5)], (1, 165))
    for i in range(7):
        put(s, imgs, 'unit_cube', TRAY_LEFT + PITCH * i, CUBE_ROW_Y)
    for i in range(8):
        put(s, imgs, 'unit_cube', TRAY_LEFT + PITCH * i, CUBE_ROW_Y + CUBE_ROW_GAP)
    carry_box(s, 143)
    yield 'blokkit_2_units', 'Blokkit: 47 + 38, "What do you carry?": the 15 cubes beside the board', s
    s = carrying((4, 7), (3, 8), [(165, 5)], (1, 165))
    put(s, imgs, 'ten_rod', TRAY_LEFT, JOINED_Y)
    for i in range(3, 8):
        put(s, imgs, 'unit_cube', TRAY_LEFT + PITCH * i, CUBE_ROW_Y + CUBE_ROW_GAP)
    put(s, imgs, 'small_digit_1', 143, 72)
    yield 'blokkit_3_rod', 'Blokkit: ten cubes joined into a ten rod, five stay; the carried 1 above the tens', s

    # 456 + 375 = 831: the ones carried; now the tens carry: the carried rod
    # and 5 rods in the top row, 7 rods in the row under it.
    s = carrying((4, 5, 6), (3, 7, 5), [(170, 1), (145, 3)], (1, 145))
    put(s, imgs, 'small_digit_1', 148, 72)
    rods = s.copy()
    for i in range(6):
        put(rods, imgs, 'ten_rod', TRAY_LEFT + PITCH * i, JOINED_Y)
    for i in range(7):
        put(rods, imgs, 'ten_rod', TRAY_LEFT + PITCH * i, LOWER_ROD_ROW_Y)
    carry_box(rods, 123)
    yield 'blokkit_4_rods', 'Blokkit: 456 + 375, the tens carry too: 1 + 5 + 7 rods before ten of them close up', rods
    put(s, imgs, 'hundred_flat', TRAY_LEFT, JOINED_Y)
    for i in range(4, 7):
        put(s, imgs, 'ten_rod', TRAY_LEFT + PITCH * i, LOWER_ROD_ROW_Y)
    put(s, imgs, 'small_digit_1', 123, 72)
    yield 'blokkit_5_flat', 'Blokkit: ten rods joined into a hundred flat, three stay; the carried 1 above the hundreds', s


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--pictures', default=os.path.join(ROOT, 'assets', 'pictures'))
    ap.add_argument('--out', default=os.path.join(ROOT, 'build', 'contact-sheet'))
    args = ap.parse_args()
    pics = {}
    for name in PICTURES:
        path = os.path.join(args.pictures, name + '.png')
        if os.path.exists(path):
            w, h, rows = read_png(path)
            if (w, h) != (320, 200):
                raise SystemExit('%s: must be 320x200, is %dx%d' % (path, w, h))
            pics[name] = rows
        else:
            print('contact_sheet: %s is missing; its sheet and scenes are left out' % path)
    os.makedirs(os.path.join(args.out, 'pictures'), exist_ok=True)
    os.makedirs(os.path.join(args.out, 'scenes'), exist_ok=True)
    entries = []
    for name in PICTURES:
        if name in pics:
            path = os.path.join('pictures', name + '.png')
            write_sheet(os.path.join(args.out, path), picture_sheet(name, pics[name]))
            entries.append(('Picture ' + name, path))
    frames = 0
    for name, caption, screen in scenes(pics):
        frames += 1
        k = frames - 1
        path = os.path.join('scenes', '%02d_%s.png' % (frames, name))
        write_sheet(os.path.join(args.out, path), enlarge(screen.px))
        entries.append((caption, path))
        if name == 'cert_3_print':
            path = os.path.join('scenes', '%02d_printout_dots.png' % (k + 1))
            write_sheet(os.path.join(args.out, path), printout_dots(screen.px), [(255, 255, 255), (0, 0, 0)])
            entries.append(('The print certificate as printer dots (two dots a pixel)', path))
    kit_dir = os.path.join(ROOT, 'assets', 'kit')
    blokkit_dir = os.path.join(ROOT, 'assets', 'blokkit')
    for name, caption, screen in list(gapz_frames(kit_dir)) + list(blokkit_frames(kit_dir, blokkit_dir)):
        frames += 1
        path = os.path.join('scenes', '%02d_%s.png' % (frames, name))
        write_sheet(os.path.join(args.out, path), enlarge(screen.px))
        entries.append((caption, path))
    with open(os.path.join(args.out, 'index.html'), 'w') as f:
        f.write('<!doctype html><meta charset="utf-8"><title>Zub contact sheet</title>\n'
                '<body style="background:#222;color:#eee;font-family:sans-serif">\n')
        for caption, path in entries:
            f.write('<h3>%s</h3><img src="%s" style="image-rendering:pixelated">\n'
                    % (html.escape(caption), html.escape(path)))
    print('contact_sheet: %d pictures and %d frames in %s' % (
        sum(1 for n in PICTURES if n in pics), len(entries) - sum(1 for n in PICTURES if n in pics),
        args.out))


if __name__ == '__main__':
    main()
