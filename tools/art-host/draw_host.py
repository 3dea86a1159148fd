#!/usr/bin/env python3
"""Draws the launcher's pictures with the host in them:

  zub_shp1.png  the figure, the second figure, speech cards I1 and I2, the
                emblem I3, the raised-brow patch I5, the walkers and the tiles
  zub_shp2.png  the third figure N1, speech cards N2-N4, the prop N5 and
                the title logo I4
  zub_shp3.png  the menu's large sprite (first frame) and its mask, the
                menu panel M3, the small sprite M4 and its mask
  zub_shp4.png  the large sprite (second frame) and its mask, the bubble
                M9 with its mask M10, and its certificate twin C9
  zub_dor2.png  the last door frame D5 and the figure's mask FM

    python3 tools/art-host/draw_host.py [--out DIR]

Every rectangle is drawn where the launcher cuts it (see SHAPES).  The door
frame comes from the scene drawing program, so that D5 continues D1-D4.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'art-scenes'))
sys.path.insert(0, os.path.join(HERE, '..', 'pyart'))

from canvas import Canvas  # noqa: E402
import host  # noqa: E402
from host import BLACK, GREEN, RED, BROWN, INK, zub, silhouette  # noqa: E402

DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'pictures'))

# Where the launcher cuts each shape: picture, x, y, width in pixels, height.
SHAPES = {
    'figure': ('zub_shp1', 0, 0, 104, 152),
    'second figure': ('zub_shp1', 228, 0, 92, 142),
    'I1': ('zub_shp1', 104, 0, 124, 40),
    'I2': ('zub_shp1', 104, 87, 128, 40),
    'I3': ('zub_shp1', 0, 152, 76, 24),
    'I5': ('zub_shp1', 284, 164, 16, 8),
    'N1': ('zub_shp2', 0, 0, 76, 142),
    'N2': ('zub_shp2', 192, 0, 116, 40),
    'N3': ('zub_shp2', 192, 48, 116, 40),
    'N4': ('zub_shp2', 192, 96, 116, 40),
    'N5': ('zub_shp2', 0, 161, 56, 38),
    'I4': ('zub_shp2', 64, 146, 220, 53),
    'M1': ('zub_shp3', 0, 0, 88, 113),
    'M2': ('zub_shp3', 88, 0, 88, 113),
    'M3': ('zub_shp3', 0, 115, 156, 84),
    'M4': ('zub_shp3', 178, 115, 60, 31),
    'M5': ('zub_shp3', 178, 155, 60, 31),
    'M7': ('zub_shp4', 0, 0, 88, 112),
    'M8': ('zub_shp4', 88, 0, 88, 112),
    'M9': ('zub_shp4', 0, 125, 100, 53),
    'M10': ('zub_shp4', 104, 125, 100, 53),
    'C9': ('zub_shp4', 208, 125, 100, 53),
    'D5': ('zub_dor2', 0, 0, 76, 112),
    'FM': ('zub_dor2', 84, 0, 104, 152),
}
for k in range(9):
    SHAPES['L%d' % k] = ('zub_shp1', 16 * k, 179, 16, 10)
    SHAPES['R%d' % k] = ('zub_shp1', 16 * k, 190, 16, 10)
for k in range(11):
    SHAPES['T%d' % k] = ('zub_shp1', 144 + 16 * k, 179, 16, 10)
for k, x in enumerate((144, 160, 176)):
    SHAPES['T%d' % (11 + k)] = ('zub_shp1', x, 189, 16, 10)

# Masked shapes: image -> mask.
MASKS = {'M1': 'M2', 'M4': 'M5', 'M7': 'M8', 'M9': 'M10', 'C9': 'M10', 'figure': 'FM'}

# The fourteen tiles spell the title of the parade, one letter a tile.
TILE_LETTERS = "ADDANDSUBTRACT"

# The second figure stands at (0, 24) and I5 is drawn at (52, 32): the patch
# covers the second figure's pixels from (52, 8).
PATCH_AT = (52, 8)

# ---------------------------------------------------------------------------
# Lettering: the launcher's picture font, as proportional glyphs.
# ---------------------------------------------------------------------------

try:
    from fontdata import GLYPHS as _GLYPHS
except ImportError:  # the scene program keeps the font; fall back to nothing
    _GLYPHS = {}


def glyph(ch):
    rows = _GLYPHS.get(ch) or _GLYPHS.get(' ') or ['........'] * 8
    width = max((len(r.rstrip('.')) for r in rows), default=0)
    if ch == ' ':
        width = 3
    return [r[:width] for r in rows], width


def text_width(s, spacing=1):
    return sum(glyph(ch)[1] + spacing for ch in s) - spacing


def text(c, x, y, s, col, spacing=1):
    for ch in s:
        rows, w = glyph(ch)
        for j, r in enumerate(rows):
            for i, p in enumerate(r):
                if p == '#':
                    c.set(x + i, y + j, col)
        x += w + spacing
    return x


def text_centred(c, cx, y, s, col):
    text(c, int(round(cx - text_width(s) / 2)), y, s, col)


# Small 3x5 digits and signs for the emblem (it is shown at double size).
TINY = {
    '0': ["###", "#.#", "#.#", "#.#", "###"],
    '1': [".#.", "##.", ".#.", ".#.", "###"],
    '2': ["###", "..#", "###", "#..", "###"],
    '3': ["###", "..#", ".##", "..#", "###"],
    '4': ["#.#", "#.#", "###", "..#", "..#"],
    '5': ["###", "#..", "###", "..#", "###"],
    '+': ["...", ".#.", "###", ".#.", "..."],
    '-': ["...", "...", "###", "...", "..."],
    '=': ["...", "###", "...", "###", "..."],
}


def tiny(c, x, y, s, col):
    for ch in s:
        for j, r in enumerate(TINY[ch]):
            for i, p in enumerate(r):
                if p == '#':
                    c.set(x + i, y + j, col)
        x += 4
    return x


# ---------------------------------------------------------------------------
# Speech cards and bubbles, in the style of the greeting's balloon: brown
# card, black rim, a red line inside, black lettering.
# ---------------------------------------------------------------------------

def rounded(c, x0, y0, x1, y1, r, col):
    c.rect(x0 + r, y0, x1 - r, y1, col)
    c.rect(x0, y0 + r, x1, y1 - r, col)
    for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        c.ellipse_at(cx, cy, r - 0.5, r - 0.5, col)


def bubble_shape(w, h, body, tail):
    """Coverage (colour 1) of a rounded body box plus a tail polygon."""
    cov = Canvas(w, h)
    x0, y0, x1, y1, r = body
    rounded(cov, x0, y0, x1, y1, r, 1)
    cov.polygon(tail, 1)
    return cov


def inner(cov, n):
    """Pixels of cov at least n steps inside its edge."""
    out = Canvas(cov.w, cov.h)
    for y in range(cov.h):
        for x in range(cov.w):
            if all(cov.get(x + dx, y + dy) == 1
                   for dx in range(-n, n + 1) for dy in range(-n, n + 1) if abs(dx) + abs(dy) <= n):
                out.px[y][x] = 1
    return out


def bubble(w, h, body, tail, lines, line_y, text_cx=None):
    """Draws a bubble: black rim (the outermost pixel), brown inside, a red
    line two pixels in; returns (image, coverage)."""
    cov = bubble_shape(w, h, body, tail)
    img = Canvas(w, h)
    in1 = inner(cov, 1)
    in3 = inner(cov, 3)
    in4 = inner(cov, 4)
    for y in range(h):
        for x in range(w):
            if in1.px[y][x]:
                img.px[y][x] = BROWN
            if in3.px[y][x] and not in4.px[y][x]:
                img.px[y][x] = RED
    x0, y0, x1, y1, r = body
    cx = (x0 + x1) / 2 if text_cx is None else text_cx
    for s, y in zip(lines, line_y):
        text_centred(img, cx, y, s, BLACK)
    return img, cov


def card(w, h, lines, tail='left'):
    """A speech card 40 rows high with its tail pointing left to the host."""
    tw = 9
    body = (tw, 0, w - 1, h - 1, 7)
    cy = h // 2
    if tail == 'left':
        poly = [(tw + 4, cy - 7), (0, cy + 4), (tw + 4, cy + 3)]
    else:
        poly = []
    n = len(lines)
    first = (h - (n * 8 + (n - 1) * 3)) // 2 + 1
    ys = [first + k * 11 for k in range(n)]
    img, cov = bubble(w, h, body, poly, lines, ys, text_cx=(tw + w) / 2)
    return img


# ---------------------------------------------------------------------------
# The host in his poses.
# ---------------------------------------------------------------------------

def cane(f):
    L = f.layer()
    L.tube([(-44, 99), (-45, 149)], 1.7, BROWN)
    L.tube([(-44, 99), (-44, 93), (-41, 89.5), (-36.5, 90), (-35, 93)], 1.7, BROWN)
    L.done()


def big_figure():
    """The figure (104x152), facing the child: cane in one hand, thumb up.
    His head stays right of x 42 above row 38 (the greeting's balloon covers
    the rest) and nothing is drawn at x 88 and beyond above row 49 (the
    title logo is dissolved over that place in the intro)."""
    f = host.Figure(104, 152, 1.0, 64, 1)
    f.begin()
    host.legs(f)
    host.shoes(f)
    cane(f)
    host.coat(f)
    host.bow_tie(f)
    host.head(f)
    host.arm(f, [(-27, 60), (-35, 78), (-41, 90)], 'grip')
    host.arm(f, [(26, 60), (35, 80), (30, 73)], 'fist_thumb')
    return f


# A cap taken off and held behind the bald head sits this many design units
# lower than a cap worn straight: its button just inside the top row of a
# rectangle that starts 10 rows below the figure's.
CAP_BEHIND_DV = 9.5


def second_figure(raised_brow=False):
    """The second figure (92x142): lifting his cap off the back of his bald
    head with one hand, the other hand on his belly.  He is drawn at the
    figure's scale with the figure's rectangle less 12 columns on the left
    and 10 rows on top, so that at (12, 10) he stands exactly where the
    figure stands at (0, 0): same size, same feet.  (At the same place as
    the figure, in the intro, he stands 12 pixels left and 10 rows higher:
    his rectangle is 10 rows shorter.)  Columns 0-3 stay empty: they are
    also the last four of the card I2.  The brow over his left eye lies
    inside the patch I5, which raises it."""
    f = host.Figure(92, 142, 1.0, 64 - 12, 1 - 10)
    f.begin()
    host.legs(f)
    host.shoes(f)
    host.coat(f, pencil=False)
    host.bow_tie(f)
    host.draw_cap(f, 16, CAP_BEHIND_DV)
    host.head(f, cap=False, raised_brow=raised_brow)
    host.arm(f, [(-27, 60), (-33, 82), (-18, 90)], 'open')
    host.arm(f, [(27, 61), (31, 48), (30, 34)], 'grip')
    return f


def third_figure():
    """The third figure N1 (76x142): notepad and pencil ready for the name,
    his cap pushed back on his head.  He is drawn at the figure's scale, his
    feet on the figure's row where the name entry draws him at (12, 10); the
    cap sits behind his head, as in the second figure, since a cap worn
    straight would need 150 rows."""
    def pad(f):
        L = f.layer()
        L.poly([(-20, 74), (4, 70), (7, 100), (-17, 104)], BROWN)
        L.done()
        L = f.layer()
        for k in range(5):
            v = 79 + k * 5
            L.line([(-15, v + 0.5 - k * 0.1), (2, v - 2.5 - k * 0.1)], INK)
        L.line([(-20, 74), (4, 70)], RED)
        L.done(outline=False)

    def pencil(f):
        L = f.layer()
        L.tube([(13, 74), (5, 90)], 1.4, GREEN)
        L.done()
        L = f.layer()
        L.tube([(5, 90), (3.5, 93)], 0.9, BROWN)
        L.done()

    f = host.Figure(76, 142, 1.0, 38, 1 - 10)
    f.begin()
    host.legs(f)
    host.shoes(f)
    host.coat(f, pencil=False)
    host.bow_tie(f)
    host.draw_cap(f, 0, CAP_BEHIND_DV)
    host.head(f, cap=False, mouth='open')
    # the elbows close to the coat: at full size he just fits his 76 columns
    host.arm(f, [(-26, 60), (-29, 84), (-20, 94)], 'grip')
    pad(f)
    host.arm(f, [(26, 60), (28, 82), (16, 84)], 'grip')
    pencil(f)
    return f


def menu_figure(frame):
    """The menu's large sprite: frame 1 (88x113) thinking, hand at the chin;
    frame 2 (88x112) pointing at the menu panel on his left.  The last row
    stays empty (the sprite reaches the bottom edge of the screen)."""
    s = 0.72
    h = 113 if frame == 1 else 112
    f = host.Figure(88, h, s, 52, 3)
    f.begin()
    host.legs(f)
    host.shoes(f)
    if frame == 1:
        host.coat(f)
        host.bow_tie(f)
        host.head(f, eyes='open', mouth='smile')
        host.arm(f, [(-27, 60), (-35, 78), (-39, 96)], 'open')
        host.arm(f, [(26, 60), (34, 80), (10, 62)], 'grip')
    else:
        host.coat(f)
        host.bow_tie(f)
        host.head(f, mouth='open')
        host.arm(f, [(-27, 60), (-44, 60), (-58, 56)], 'point')
        host.arm(f, [(27, 60), (34, 80), (37, 98)], 'open')
    return f


# ---------------------------------------------------------------------------
# Small things.
# ---------------------------------------------------------------------------

WALKERS = [
    # 0: a little Zub in his red coat and cap
    [["......rrrr......",
      ".....rrrrrrr....",
      "......bbkbb.....",
      "......bbbbbb....",
      "......rrrrb.....",
      ".....rrrrrr.....",
      "....bbrrrrrbb...",
      ".....rrrrrr.....",
      ".....gg..gg.....",
      "....bb....bbb..."],
     ["......rrrr......",
      ".....rrrrrrr....",
      "......bbkbb.....",
      "......bbbbbb....",
      "......rrrrb.....",
      ".....rrrrrr.....",
      ".....rrbrrr.....",
      ".....rrrrrr.....",
      "......ggg.......",
      "......bbbbb....."],
     ["......rrrr......",
      ".....rrrrrrr....",
      "......bbkbb.....",
      "......bbbbbb....",
      "......rrrrb.....",
      ".....rrrrrr.....",
      "....brrrrrrb....",
      ".....rrrrrr.....",
      "......gggg......",
      ".....bb..bbb...."]],
    # 1: a girl with a red bow and a green dress
    [[".....rr.........",
      "......bbbb......",
      ".....bbbbkb.....",
      ".....bbbbbbb....",
      "......bbbb......",
      ".....gggggg.....",
      "....bggggggb....",
      "....gggggggg....",
      ".....b....b.....",
      "....rr....rrr..."],
     [".....rr.........",
      "......bbbb......",
      ".....bbbbkb.....",
      ".....bbbbbbb....",
      "......bbbb......",
      ".....gggggg.....",
      ".....ggbggg.....",
      ".....gggggg.....",
      "......b.b.......",
      "......rrrrr....."],
     [".....rr.........",
      "......bbbb......",
      ".....bbbbkb.....",
      ".....bbbbbbb....",
      "......bbbb......",
      ".....gggggg.....",
      "....bggggggb....",
      "....gggggggg....",
      "......b..b......",
      ".....rr..rrr...."]],
    # 2: Zub's little dog
    [["................",
      "...........bb...",
      "..........bbkb..",
      "b.........bbbbbb",
      ".b.bbbbbbbbbb...",
      "..bbbbbbbbbrb...",
      "..bbbbbbbbb.....",
      "..b.b....b.b....",
      ".b...b..b...b...",
      "................"],
     ["................",
      "...........bb...",
      ".b........bbkb..",
      "..b.......bbbbbb",
      "...bbbbbbbbbb...",
      "..bbbbbbbbbrb...",
      "..bbbbbbbbb.....",
      "...bb....bb.....",
      "...bb....bb.....",
      "................"],
     ["................",
      "...........bb...",
      "..........bbkb..",
      "b.........bbbbbb",
      ".b.bbbbbbbbbb...",
      "..bbbbbbbbbrb...",
      "..bbbbbbbbb.....",
      "...b.b..b.b.....",
      "..b...bb...b....",
      "................"]],
]


def walker(cycle, frame, facing_right=True):
    c = Canvas(16, 10)
    c.sprite(0, 0, WALKERS[cycle][frame], mirror=not facing_right)
    return c


TILE_COLOURS = {0: GREEN, 1: RED, 2: BROWN}


def tile(letter, word):
    """A letter block: coloured face, black letter, a contrasting lower edge."""
    c = Canvas(16, 10)
    face = TILE_COLOURS[word]
    edge = BROWN if face != BROWN else RED
    c.rect(1, 0, 14, 8, face)
    c.set(1, 0, 0)
    c.set(14, 0, 0)
    c.hline(2, 13, 9, edge)
    c.set(1, 8, edge)
    c.set(14, 8, edge)
    ink = BROWN if face == RED else BLACK
    rows, w = glyph(letter)
    x0 = 1 + (14 - w) // 2
    for j, r in enumerate(rows[:7]):
        for i, p in enumerate(r):
            if p == '#':
                c.set(x0 + i, 1 + j, ink)
    return c


def tile_word(k):
    return 0 if k < 3 else (1 if k < 6 else 2)


def emblem():
    """I3 (76x24): a red ribbon with two little sums, shown at double size."""
    c = Canvas(76, 24)
    # ribbon ends, folded behind
    c.polygon([(0, 7), (12, 7), (12, 21), (0, 21), (4, 14)], GREEN)
    c.polygon([(75.9, 7), (64, 7), (64, 21), (75.9, 21), (71.9, 14)], GREEN)
    c.polygon([(8, 18), (12, 18), (12, 21)], BLACK)
    c.polygon([(64, 18), (68, 18), (64, 21)], BLACK)
    # the band
    c.rect(8, 2, 67, 18, RED)
    c.rect(10, 4, 65, 16, BLACK)
    c.frame(11, 5, 64, 15, BROWN)
    tiny(c, 14, 8, "1+2=3", BROWN)
    tiny(c, 43, 8, "5-1=4", GREEN)
    # a divider between the sums
    c.vline(37, 7, 13, RED)
    return c


def abacus():
    """N5 (56x38): a counting frame standing at the host's feet."""
    c = Canvas(56, 38)
    # frame
    c.rect(3, 2, 52, 5, BROWN)
    c.rect(3, 30, 52, 33, BROWN)
    c.rect(3, 2, 6, 33, BROWN)
    c.rect(49, 2, 52, 33, BROWN)
    c.frame(3, 2, 52, 33, BLACK)
    c.frame(6, 5, 49, 30, BLACK)
    # feet
    c.rect(4, 34, 7, 37, BROWN)
    c.rect(48, 34, 51, 37, BROWN)
    c.hline(3, 8, 37, BROWN)
    c.hline(47, 52, 37, BROWN)
    # rods with beads: a sum counted out, 3 + 2 on each rod pattern
    counts = [(3, 2), (4, 1), (2, 3), (5, 0), (1, 4)]
    for k, (left, right) in enumerate(counts):
        y = 9 + k * 5
        c.hline(7, 48, y, RED)
        x = 8
        for b in range(left):
            c.ellipse_at(x + 2, y, 2, 1.6, GREEN)
            c.vline(x + 4, y - 1, y + 1, BLACK)
            x += 5
        x = 47 - 5 * right
        for b in range(right):
            c.ellipse_at(x + 2, y, 2, 1.6, BROWN)
            c.vline(x, y - 1, y + 1, BLACK)
            x += 5
    return c


# ---------------------------------------------------------------------------
# The title logo.
# ---------------------------------------------------------------------------

def logo():
    """I4 (220x53).  Its first 16 columns stay empty: in the intro they lie
    over the figure, which is erased by exclusive-or afterwards."""
    c = Canvas(220, 53)
    shape = Canvas(220, 53)
    # Z
    x = 40
    shape.polygon([(x, 2), (x + 34, 2), (x + 34, 9), (x + 13, 30), (x + 34, 30), (x + 34, 37),
                   (x, 37), (x, 30), (x + 21, 9), (x, 9)], 1)
    # U
    x = 82
    shape.rect(x, 2, x + 9, 28, 1)
    shape.rect(x + 25, 2, x + 34, 28, 1)
    shape.ellipse_at(x + 17, 27, 17.5, 10.5, 1)
    hole = Canvas(220, 53)
    hole.rect(x + 10, 2, x + 24, 28, 1)
    hole.ellipse_at(x + 17, 27, 7.5, 2.5, 1)
    for yy in range(53):
        for xx in range(220):
            if hole.px[yy][xx]:
                shape.px[yy][xx] = 0
    # B
    x = 124
    shape.rect(x, 2, x + 24, 37, 1)
    shape.ellipse_at(x + 23, 11, 9.5, 9.5, 1)
    shape.ellipse_at(x + 24, 28, 10.5, 9.5, 1)
    for (a, b, cc, d) in ((x + 10, 9, x + 24, 13), (x + 10, 25, x + 25, 30)):
        shape.rect(a, b, cc, d, 0)
    # exclamation mark
    shape.polygon([(172, 2), (182, 2), (179, 27), (175, 27)], 1)
    shape.rect(174, 31, 180, 37, 1)
    # extrusion: brown, three pixels down and right
    for yy in range(53):
        for xx in range(220):
            if shape.px[yy][xx]:
                for d in (1, 2, 3):
                    if c.get(xx + d, yy + d) == 0:
                        c.set(xx + d, yy + d, BROWN)
    # outline the extrusion steps
    for yy in range(53):
        for xx in range(220):
            if shape.px[yy][xx]:
                c.set(xx, yy, RED)
    # the lettering with its extrusion, before the separator lines cut into it
    union = [[c.px[yy][xx] != 0 or shape.px[yy][xx] != 0 for xx in range(220)] for yy in range(53)]
    # black line between face and extrusion, green sparkle on the face
    for yy in range(52, -1, -1):
        for xx in range(219, -1, -1):
            if shape.px[yy][xx] and (shape.get(xx + 1, yy + 1) == 0) and c.get(xx + 1, yy + 1) == BROWN:
                c.set(xx + 1, yy + 1, BLACK)
    for (a, b) in ((44, 4), (86, 4), (128, 4), (174, 4)):
        c.hline(a, a + 4, b, BROWN)
        c.hline(a, a + 1, b + 1, BROWN)
    # a green rim round the lettering and its extrusion
    for yy in range(53):
        for xx in range(220):
            if not union[yy][xx] and any(0 <= yy + dy < 53 and 0 <= xx + dx < 220 and union[yy + dy][xx + dx]
                                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                c.px[yy][xx] = GREEN
    # tagline
    text_centred(c, 118, 44, "Old Zuber's Number Garage", GREEN)
    # stars
    for (sx, sy) in ((24, 8), (200, 14), (30, 30), (196, 34)):
        c.set(sx, sy, BROWN)
        c.set(sx - 1, sy, BROWN)
        c.set(sx + 1, sy, BROWN)
        c.set(sx, sy - 1, BROWN)
        c.set(sx, sy + 1, BROWN)
    for yy in range(53):
        for xx in range(16):
            c.px[yy][xx] = 0
    return c


# ---------------------------------------------------------------------------
# The menu panel.
# ---------------------------------------------------------------------------

MENU_ENTRIES = ["Blokkit", "Gapzo", "Tottle", "Pairvo", "Quit"]
# Highlight boxes inside the panel (x, y, width in pixels, height).
MENU_BOXES = [(4, 7, 88, 10), (4, 17, 148, 9), (4, 27, 100, 9), (4, 37, 92, 9), (4, 47, 32, 9)]


def menu_panel():
    """M3 (156x84): the five entries, each inside its highlight box, brown on
    black so that the inverted box shows them black on brown."""
    c = Canvas(156, 84)
    c.frame(0, 0, 155, 83, BROWN)
    c.frame(2, 2, 153, 81, GREEN)
    for k, ((bx, by, bw, bh), name) in enumerate(zip(MENU_BOXES, MENU_ENTRIES)):
        ty = by + (1 if bh == 9 else 2)
        text(c, bx + 3, ty, name, BROWN)
        # a dotted leader from the name to the end of its box
        end = text_width(name) + bx + 3
        for x in range(end + 4, bx + bw - 3, 3):
            c.set(x, ty + 5, RED)
    c.hline(8, 147, 60, RED)
    text_centred(c, 78, 64, "Arrows choose,", GREEN)
    text_centred(c, 78, 73, "Enter starts.", GREEN)
    return c


# ---------------------------------------------------------------------------
# Pictures.
# ---------------------------------------------------------------------------

def put(pic, name, img):
    """Puts a shape's drawing where INIT_SHAPE cuts it: at byte column x / 4."""
    _, x, y, w, h = SHAPES[name]
    assert (img.w, img.h) == (w, h), (name, img.w, img.h)
    x = x // 4 * 4
    owners = pic.__dict__.setdefault('owners', {})
    for j in range(h):
        for i in range(w):
            at = (x + i, y + j)
            if at in owners:
                assert pic.px[y + j][x + i] == img.px[j][i], \
                    '%s and %s share (%d,%d) but differ there' % (owners[at], name, at[0], at[1])
            owners[at] = name
            pic.px[y + j][x + i] = img.px[j][i]


def widen(img, w):
    """The drawing on a wider, otherwise empty rectangle."""
    out = Canvas(w, img.h)
    out.paste(img, 0, 0)
    return out


def mask_canvas(cov_or_fig):
    if isinstance(cov_or_fig, host.Figure):
        return silhouette(cov_or_fig)
    m = Canvas(cov_or_fig.w, cov_or_fig.h, 3)
    for y in range(m.h):
        for x in range(m.w):
            if cov_or_fig.px[y][x]:
                m.px[y][x] = 0
    return m


def masked_image(img, mask):
    """Clears image pixels that the mask leaves transparent."""
    out = Canvas(img.w, img.h)
    for y in range(img.h):
        for x in range(img.w):
            out.px[y][x] = img.px[y][x] if mask.px[y][x] == 0 else 0
    return out


def check_patch(plain, raised):
    x0, y0 = PATCH_AT
    for y in range(plain.c.h):
        for x in range(plain.c.w):
            if not (x0 <= x < x0 + 16 and y0 <= y < y0 + 8):
                assert plain.c.px[y][x] == raised.c.px[y][x], \
                    'the raised brow changes the second figure outside the patch at (%d,%d)' % (x, y)


def draw_all():
    pics = {n: Canvas(320, 200) for n in ('zub_shp1', 'zub_shp2', 'zub_shp3', 'zub_shp4', 'zub_dor2')}
    fig = big_figure()
    put(pics['zub_shp1'], 'figure', fig.c)
    second = second_figure()
    raised = second_figure(raised_brow=True)
    check_patch(second, raised)
    put(pics['zub_shp1'], 'second figure', second.c)
    put(pics['zub_shp1'], 'I5', raised.c.region(PATCH_AT[0], PATCH_AT[1], 16, 8))
    put(pics['zub_shp1'], 'I1', card(124, 40, ["Hello there!", "I'm Old Zuber."]))
    # I2's last four columns are also the first four of the second figure's
    # rectangle, so the card stays out of them.
    put(pics['zub_shp1'], 'I2', widen(card(124, 40, ["Let's have fun", "with numbers!"]), 128))
    put(pics['zub_shp1'], 'I3', emblem())
    for k in range(9):
        put(pics['zub_shp1'], 'L%d' % k, walker(k // 3, k % 3, True))
        put(pics['zub_shp1'], 'R%d' % k, walker(k // 3, k % 3, False))
    for k in range(14):
        put(pics['zub_shp1'], 'T%d' % k, tile(TILE_LETTERS[k], tile_word(k)))

    put(pics['zub_shp2'], 'N1', third_figure().c)
    put(pics['zub_shp2'], 'N2', card(116, 40, ["Welcome to", "my garage!"]))
    put(pics['zub_shp2'], 'N3', card(116, 40, ["I'm Old Zuber,", "your helper."]))
    put(pics['zub_shp2'], 'N4', card(116, 40, ["What is your", "name, please?"]))
    put(pics['zub_shp2'], 'N5', abacus())
    put(pics['zub_shp2'], 'I4', logo())

    m1 = menu_figure(1)
    put(pics['zub_shp3'], 'M1', m1.c)
    put(pics['zub_shp3'], 'M2', mask_canvas(m1))
    put(pics['zub_shp3'], 'M3', menu_panel())
    think, think_cov = thought_bubble()
    put(pics['zub_shp3'], 'M4', think)
    put(pics['zub_shp3'], 'M5', mask_canvas(think_cov))

    m7 = menu_figure(2)
    put(pics['zub_shp4'], 'M7', m7.c)
    put(pics['zub_shp4'], 'M8', mask_canvas(m7))
    sign, sign_cov = menu_bubble(["Which game", "shall we", "play today?"])
    cert, cert_cov = menu_bubble(["Well done!", "Here is your", "award!"])
    assert sign_cov.px == cert_cov.px
    put(pics['zub_shp4'], 'M9', sign)
    put(pics['zub_shp4'], 'M10', mask_canvas(sign_cov))
    put(pics['zub_shp4'], 'C9', cert)

    from draw_scenes import door_frame
    d5 = door_frame(5)
    door = Canvas(76, 112)
    for y in range(112):
        for x in range(76):
            door.px[y][x] = d5.get(x, y)
    put(pics['zub_dor2'], 'D5', door)
    put(pics['zub_dor2'], 'FM', mask_canvas(fig))
    return pics


def thought_bubble():
    """M4 (60x31): a thought cloud, its little circles trailing to the right
    towards the host's head."""
    w, h = 60, 31
    cov = Canvas(w, h)
    for (cx, cy, rx, ry) in ((12, 10, 10, 8), (25, 7, 10, 7), (38, 10, 10, 8), (25, 16, 18, 8),
                             (10, 17, 8, 6), (40, 17, 8, 6)):
        cov.ellipse_at(cx, cy, rx, ry, 1)
    for (cx, cy, r) in ((51, 22, 2.5), (56, 27, 1.6)):
        cov.ellipse_at(cx, cy, r, r, 1)
    img = Canvas(w, h)
    in1 = inner(cov, 1)
    for y in range(h):
        for x in range(w):
            if in1.px[y][x]:
                img.px[y][x] = BROWN
    text_centred(img, 26, 10, "Hmm...", BLACK)
    return img, cov


def menu_bubble(lines):
    """M9/C9 (100x53): a speech bubble with its tail down to the host."""
    body = (0, 0, 99, 42, 10)
    tail = [(66, 38), (84, 52.9), (80, 38)]
    return bubble(100, 53, body, tail, lines, [6, 16, 26])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=DEFAULT_OUT)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, pic in draw_all().items():
        pic.save_png(os.path.join(args.out, name + '.png'))


if __name__ == '__main__':
    main()
