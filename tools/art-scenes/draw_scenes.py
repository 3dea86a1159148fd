#!/usr/bin/env python3
"""Draws the launcher's scene pictures and its font as four-colour PNGs.

    draw_scenes.py [--out DIR] [--preview DIR]

writes zub_hse.png (the house), zub_door.png (door frames and speech
balloon), zub_ins.png (the menu background: Zub's garage workshop),
zub_cert.png and zub_cpt.png (the certificate on screen and for the
printer) and chrset.png (the picture font) to DIR (by default
assets/pictures of the source tree).  With --preview, it also writes
3x enlargements and composed frames (door opening, balloon pages,
certificate with a name, menu with its highlight boxes) for looking at.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'pyart'))

from canvas import BLACK, GREEN, RED, BROWN, Canvas, printout_dots  # noqa: E402
from cgapng import write_png  # noqa: E402
from fontdata import CODE_PAGE_LETTERS, GLYPHS  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'pictures'))

# Where the scenes put things (screen pixels).
DOOR_X, DOOR_Y, DOOR_W, DOOR_H = 144, 53, 76, 112
BALLOON_X, BALLOON_Y, BALLOON_W, BALLOON_H = 0, 10, 124, 62
MENU_PANEL = (8, 80, 156, 84)
MENU_BOXES = [(22, 10, 12, 87), (37, 9, 12, 97), (25, 9, 12, 107), (23, 9, 12, 117), (8, 9, 12, 127)]


# ---------------------------------------------------------------------------
# Font
# ---------------------------------------------------------------------------

# Band k draws glyph pixels in these colours: band 0 is exclusive-ored onto
# the brown speech balloon (brown XOR brown = black letters), band 2 onto
# the black certificate paper (brown letters with a red shadow) and copied
# onto the print certificate (solid dots with a light grey shadow).
FONT_BANDS = [(BROWN, None), (GREEN, None), (BROWN, RED)]


def glyph_cell(ch, colour, shadow):
    """8x8 cell of one character as a list of rows of colour indices.  The
    shadow falls one pixel down and right but never into the cell's last
    column: that column stays clear in every band, so that the wide glyphs
    (M, W, m, w, #, &) keep a gap to the next character."""
    rows = GLYPHS[ch]
    cell = [[0] * 8 for _ in range(8)]
    lit = {(i, j) for j, r in enumerate(rows) for i, v in enumerate(r) if v == '#'}
    if shadow is not None:
        for (i, j) in lit:
            if i + 1 < 7 and j + 1 < 8 and (i + 1, j + 1) not in lit:
                cell[j + 1][i + 1] = shadow
    assert not any(cell[j][7] for j in range(8)) and all(i < 7 for (i, j) in lit), \
        '%r reaches the last column of its cell' % ch
    for (i, j) in lit:
        cell[j][i] = colour
    return cell


def font_cell_at(code, band):
    """Where the cell of a character code lies in the font picture: codes
    0-127 in rows 0-95, three bands of 32 rows with 40 cells to a row of
    cells; codes 128-255 (the code page's upper half) the same way in rows
    96-191."""
    half, c = divmod(code, 128)
    return (c % 40) * 8, half * 96 + (c // 40) * 8 + 32 * band


def draw_font():
    c = Canvas()
    characters = [(chr(code), code) for code in range(32, 127)] + sorted(CODE_PAGE_LETTERS.items(), key=lambda i: i[1])
    for band, (colour, shadow) in enumerate(FONT_BANDS):
        for ch, code in characters:
            cell = glyph_cell(ch, colour, shadow)
            x0, y0 = font_cell_at(code, band)
            for j in range(8):
                for i in range(8):
                    c.set(x0 + i, y0 + j, cell[j][i])
    return c


def font_text(screen, s, x, y, band, op='xor'):
    """Draws text the way the launcher does: byte-aligned 8x8 cells,
    exclusive-ored or copied."""
    colour, shadow = FONT_BANDS[band]
    x &= ~3
    for ch in s:
        cell = glyph_cell(ch, colour, shadow)
        for j in range(8):
            for i in range(8):
                v = cell[j][i]
                if op == 'xor':
                    screen.set(x + i, y + j, screen.get(x + i, y + j) ^ v)
                else:
                    screen.set(x + i, y + j, v)
        x += 8
        if x > 312:
            x = 0
            y += 8


def plain_text(c, s, x, y, colour, scale=1, shadow=None):
    c.text(s, x, y, colour, GLYPHS, scale=scale, shadow=shadow)


def centred(s, scale=1, centre=160):
    return centre - len(s) * 4 * scale


# ---------------------------------------------------------------------------
# Door frames
# ---------------------------------------------------------------------------

def door_casing(d):
    """The door's wooden casing around the 64x104 opening (local coords)."""
    d.rect(0, 0, 75, 111, BROWN)
    d.vline(0, 0, 111, BLACK)
    d.vline(75, 0, 111, BLACK)
    d.hline(0, 75, 0, BLACK)
    # inner edge shadow
    d.vline(5, 7, 111, BLACK)
    d.vline(70, 7, 111, BLACK)
    d.hline(5, 70, 7, BLACK)
    # corner blocks with a carved square
    for x in (1, 70):
        d.frame(x + 1, 1, x + 3, 5, BLACK)
    # grooves down the side boards
    d.vline(3, 9, 111, RED)
    d.vline(72, 9, 111, RED)
    d.hline(8, 67, 3, RED)


def door_hallway(d):
    """What the open doorway shows: a lamp-lit hall with a red runner."""
    d.rect(6, 8, 69, 111, BLACK)
    # back wall of the hall, lit by the lamp
    d.rect(20, 24, 55, 84, RED)
    d.rect(20, 70, 55, 84, BROWN)
    d.hline(20, 55, 69, BLACK)
    d.hline(20, 55, 71, BLACK)
    for x in range(23, 55, 6):
        d.vline(x, 73, 84, BLACK)
    d.frame(20, 24, 55, 84, BLACK)
    # picture on the back wall
    d.rect(30, 36, 45, 50, BROWN)
    d.rect(32, 38, 43, 48, GREEN)
    d.polygon([(32, 49), (36, 42), (40, 46), (44, 49)], BLACK)
    d.set(41, 40, BROWN)
    # hanging lamp
    d.vline(37, 8, 16, BROWN)
    d.polygon([(32, 22), (35, 16), (40, 16), (43, 22)], BROWN)
    d.hline(33, 42, 22, BLACK)
    # floor and carpet runner in perspective
    d.polygon([(6, 112), (20, 85), (56, 85), (70, 112)], BROWN)
    for k in range(-2, 3):
        d.line(38 + k * 5, 85, 38 + k * 13, 111, BLACK)
    d.polygon([(16, 112), (27, 85), (49, 85), (60, 112)], RED)
    d.line(16, 111, 27, 85, BLACK)
    d.line(60, 111, 49, 85, BLACK)
    # side walls' edges
    d.line(6, 8, 20, 24, BROWN)
    d.line(69, 8, 55, 24, BROWN)
    d.line(6, 111, 20, 85, BLACK)
    d.line(69, 111, 55, 85, BLACK)


def door_leaf_closed(d):
    """The green front door, shut, filling the opening."""
    d.rect(6, 8, 69, 111, GREEN)
    d.vline(6, 8, 111, BLACK)
    d.vline(69, 8, 111, BLACK)
    d.hline(6, 69, 8, BLACK)
    # fan window, lit from inside
    d.ellipse(20, 14, 55, 51, BLACK)
    d.rect(18, 34, 57, 52, GREEN)
    d.ellipse(22, 16, 53, 49, BROWN)
    d.rect(18, 33, 57, 52, GREEN)
    d.hline(22, 53, 33, BLACK)
    for (x0, y0) in ((37, 17),):
        d.vline(x0, y0, 32, BLACK)
    d.line(37, 32, 26, 21, BLACK)
    d.line(38, 32, 49, 21, BLACK)
    d.hline(20, 55, 34, BLACK)
    # four panels
    for (x0, y0, x1, y1) in ((13, 40, 34, 66), (41, 40, 62, 66), (13, 80, 34, 104), (41, 80, 62, 104)):
        d.frame(x0, y0, x1, y1, BLACK)
        d.frame(x0 + 2, y0 + 2, x1 - 2, y1 - 2, BLACK)
        d.hline(x0 + 1, x1 - 1, y1 - 1, BLACK)
    # letter slot between the panels
    d.rect(26, 71, 49, 75, BROWN)
    d.frame(26, 71, 49, 75, BLACK)
    d.hline(28, 47, 73, BLACK)
    # knob on the side away from the hinges
    d.ellipse(9, 68, 13, 72, BROWN, outline=BLACK)
    d.set(11, 70, BLACK)
    # kick plate
    d.rect(8, 107, 67, 110, BROWN)
    d.hline(8, 67, 106, BLACK)


def door_leaf_open(d, w, drop):
    """The door swung inwards on hinges at the right: it narrows to w
    pixels and its free edge, further away, looks shorter by `drop` at the
    top and at the bottom.  Edges are drawn column by column so the fill
    and the outline agree."""
    x_free = 69 - w
    top_free, bot_free = 8 + drop, 111 - drop

    def at(u, v):
        """Point of the leaf at fraction u across (0 free edge, 1 hinge)
        and v down it."""
        x = x_free + u * (69 - x_free)
        top = top_free + u * (8 - top_free)
        bot = bot_free + u * (111 - bot_free)
        return x, top + v * (bot - top)

    def edge_y(x, v):
        u = (x - x_free) / max(1, 69 - x_free)
        return int(round(at(u, v)[1]))

    for x in range(x_free, 70):
        d.vline(x, edge_y(x, 0), edge_y(x, 1), GREEN)
        d.set(x, edge_y(x, 0), BLACK)
        d.set(x, edge_y(x, 1), BLACK)
    d.vline(x_free, top_free, bot_free, BLACK)
    d.vline(69, 8, 111, BLACK)

    def slanted(u0, u1, v):
        x0 = int(round(at(u0, v)[0]))
        x1 = int(round(at(u1, v)[0]))
        for x in range(x0, x1 + 1):
            d.set(x, edge_y(x, v), BLACK)
        return x0, x1

    def box(u0, u1, v0, v1, fill=None):
        x0, x1 = slanted(u0, u1, v0)
        slanted(u0, u1, v1)
        if fill is not None:
            for x in range(x0 + 1, x1):
                d.vline(x, edge_y(x, v0) + 1, edge_y(x, v1) - 1, fill)
        d.vline(x0, edge_y(x0, v0), edge_y(x0, v1), BLACK)
        d.vline(x1, edge_y(x1, v0), edge_y(x1, v1), BLACK)

    if w >= 8:
        box(0.25, 0.75, 0.08, 0.24, BROWN)
        for (v0, v1) in ((0.31, 0.56), (0.69, 0.93)):
            for (u0, u1) in ((0.15, 0.45), (0.55, 0.85)):
                if (u1 - u0) * w >= 4:
                    box(u0, u1, v0, v1)
        kx, ky = at(0.08, 0.6)
        d.rect(int(kx), int(ky) - 1, int(kx) + 1, int(ky) + 1, BROWN)
    # the leaf's thickness shows as a brown edge
    d.vline(x_free - 1, top_free, bot_free, BROWN)
    d.vline(x_free - 2, top_free, bot_free, BLACK)


DOOR_STEPS = [None, (48, 2), (34, 4), (21, 6), (10, 8), (3, 9)]


def door_frame(step):
    """Step 0: shut (as on the house); 1-4: the frames D1-D4; 5: wide open."""
    d = Canvas(DOOR_W, DOOR_H)
    door_casing(d)
    if step == 0:
        door_leaf_closed(d)
    else:
        door_hallway(d)
        w, drop = DOOR_STEPS[step]
        door_leaf_open(d, w, drop)
    return d


# ---------------------------------------------------------------------------
# Speech balloon
# ---------------------------------------------------------------------------

def rounded_rect(c, x0, y0, x1, y1, r, colour):
    c.rect(x0 + r, y0, x1 - r, y1, colour)
    c.rect(x0, y0 + r, x1, y1 - r, colour)
    for (cx, cy) in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        c.ellipse(cx - r, cy - r, cx + r, cy + r, colour)


def erode(cov, times):
    """Shrinks a coverage canvas by `times` pixels (4-neighbourhood)."""
    for _ in range(times):
        out = cov.copy()
        for y in range(cov.h):
            for x in range(cov.w):
                if cov.get(x, y) and not all(cov.get(x + dx, y + dy)
                                             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    out.set(x, y, 0)
        cov = out
    return cov


BALLOON_TAIL = [(92, 52), (123.9, 61.9), (106, 38)]


def balloon_cover():
    """Which pixels of the 124x62 balloon rectangle belong to the balloon:
    a rounded box round the six text lines and a tail pointing right,
    towards the host's face."""
    cov = Canvas(BALLOON_W, BALLOON_H)
    rounded_rect(cov, 2, 0, 113, 61, 11, 1)
    cov.polygon(BALLOON_TAIL, 1)
    return cov


def draw_balloon():
    """B1 (image) and B2 (mask): a brown balloon with a black rim and a red
    inner line.  The mask is 0 under every pixel of the balloon (its black
    rim too) and 3 elsewhere; the image is 0 wherever the mask is 3."""
    cov = balloon_cover()
    inner = erode(cov, 2)
    body = Canvas(BALLOON_W, BALLOON_H)
    rounded_rect(body, 2, 0, 113, 61, 11, 1)
    ring_out, ring_in = erode(body, 4), erode(body, 5)
    img = Canvas(BALLOON_W, BALLOON_H)
    for y in range(BALLOON_H):
        for x in range(BALLOON_W):
            if not cov.get(x, y):
                continue
            if not inner.get(x, y):
                img.set(x, y, BLACK)
            elif ring_out.get(x, y) and not ring_in.get(x, y) and not (x > 88 and y > 36 and (x - 88) + (y - 36) > 24):
                img.set(x, y, RED)
            else:
                img.set(x, y, BROWN)
    mask = Canvas(BALLOON_W, BALLOON_H)
    for y in range(BALLOON_H):
        for x in range(BALLOON_W):
            mask.set(x, y, 0 if cov.get(x, y) else 3)
    return img, mask


def draw_door_picture():
    c = Canvas()
    for k in range(4):
        c.paste(door_frame(k + 1), 76 * k, 0)
    img, mask = draw_balloon()
    c.paste(img, 0, 129)
    c.paste(mask, 128, 129)
    return c


# ---------------------------------------------------------------------------
# The house
# ---------------------------------------------------------------------------

STARS = [(8, 6), (22, 20), (4, 30), (14, 40), (40, 3), (66, 5), (96, 2), (121, 4), (150, 3), (205, 6),
         (214, 22), (230, 12), (246, 30), (258, 8), (270, 40), (300, 44), (312, 6), (240, 44)]


def brick(c, x0, y0, x1, y1, bh=5, bw=12):
    c.rect(x0, y0, x1, y1, RED)
    for y in range(y0, y1 + 1):
        row = (y - y0) // bh
        if (y - y0) % bh == bh - 1:
            c.hline(x0, x1, y, BLACK)
            continue
        off = 0 if row % 2 == 0 else bw // 2
        for x in range(x0, x1 + 1):
            if (x + off) % bw == bw - 1:
                c.set(x, y, BLACK)


def siding(c, x0, y0, x1, y1):
    """Brown clapboards, 6 rows each, with a joint here and there."""
    c.rect(x0, y0, x1, y1, BROWN)
    for y in range(y0, y1 + 1):
        k = (y - y0) // 6
        if (y - y0) % 6 == 5:
            c.hline(x0, x1, y, BLACK)
        elif (y - y0) % 6 == 4:
            c.hline(x0, x1, y, RED)
    for k in range((y1 - y0) // 6 + 1):
        x = x0 + (k * 53 + 17) % 97
        while x <= x1:
            c.vline(x, y0 + 6 * k, min(y1, y0 + 6 * k + 4), BLACK)
            x += 97


def shingles(c, pts, y0, y1, colour=BROWN):
    mask = Canvas()
    mask.polygon(pts, 1)
    for y in range(y0, y1 + 1):
        row = (y - y0) // 5
        for x in range(320):
            if not mask.get(x, y):
                continue
            if (y - y0) % 5 == 4:
                c.set(x, y, BLACK)
            elif (x + (row % 2) * 5) % 10 == 0 and (y - y0) % 5 >= 2:
                c.set(x, y, BLACK)
            else:
                c.set(x, y, colour)


def window(c, x0, y0, x1, y1):
    """A lit window with green shutters, red curtains and a flower box."""
    # shutters
    for (sx0, sx1) in ((x0 - 11, x0 - 2), (x1 + 2, x1 + 11)):
        c.rect(sx0, y0, sx1, y1, GREEN)
        c.frame(sx0, y0, sx1, y1, BLACK)
        for y in range(y0 + 3, y1 - 1, 3):
            c.hline(sx0 + 2, sx1 - 2, y, BLACK)
    c.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, BLACK)
    c.rect(x0, y0, x1, y1, BROWN)
    # curtains
    mx = (x0 + x1) // 2
    c.polygon([(x0 + 1, y0 + 1), (x0 + 14, y0 + 1), (x0 + 4, y1 - 14), (x0 + 1, y1 - 14)], RED)
    c.polygon([(x1 + 1, y0 + 1), (x1 - 13, y0 + 1), (x1 - 3, y1 - 14), (x1 + 1, y1 - 14)], RED)
    c.rect(x0 + 1, y0 + 1, x1, y0 + 4, RED)
    for x in range(x0 + 2, x1, 4):
        c.set(x, y0 + 4, BLACK)
    # frame bars
    c.rect(mx - 1, y0, mx + 1, y1, BLACK)
    c.rect(x0, (y0 + y1) // 2 - 1, x1, (y0 + y1) // 2, BLACK)
    c.rect(x0, y0, x0 + 1, y1, BLACK)
    c.rect(x1 - 1, y0, x1, y1, BLACK)
    # sill and flower box
    c.rect(x0 - 4, y1 + 2, x1 + 4, y1 + 4, BROWN)
    c.hline(x0 - 4, x1 + 4, y1 + 5, BLACK)
    c.rect(x0 - 2, y1 + 6, x1 + 2, y1 + 13, BROWN)
    c.frame(x0 - 2, y1 + 6, x1 + 2, y1 + 13, BLACK)
    c.hline(x0, x1, y1 + 9, RED)
    for k, x in enumerate(range(x0, x1 + 1, 6)):
        c.ellipse(x - 3, y1 - 1, x + 3, y1 + 5, GREEN, outline=BLACK)
    for k, x in enumerate(range(x0 + 2, x1 - 1, 7)):
        col = RED if k % 2 == 0 else BROWN
        c.rect(x, y1 - 1, x + 2, y1 + 1, col)
        c.set(x + 1, y1, BLACK if col == BROWN else BROWN)


def bush(c, x0, y0, x1, y1, berries=()):
    c.ellipse(x0, y0, x1, y1, GREEN, outline=BLACK)
    # leaf marks
    for y in range(y0 + 4, y1 - 2, 5):
        for x in range(x0 + 4 + (y % 10) // 2, x1 - 3, 9):
            if c.get(x, y) == GREEN and c.get(x + 2, y + 1) == GREEN:
                c.set(x, y, BLACK)
                c.set(x + 1, y + 1, BLACK)
                c.set(x + 2, y + 1, BLACK)
    for (bx, by) in berries:
        c.rect(bx, by, bx + 1, by + 1, RED)


# The house is brown clapboard under a red roof, so that the host's red
# coat stands out against it; the garage is red brick.
WALL = 'siding'
ROOF = RED


def draw_house():
    c = Canvas()
    # night sky: stars and a moon
    for k, (x, y) in enumerate(STARS):
        col = BROWN if k % 3 else GREEN
        c.set(x, y, col)
        if k % 4 == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.set(x + dx, y + dy, col)
    c.ellipse(282, 8, 301, 27, BROWN)
    c.ellipse(288, 6, 305, 24, BLACK)

    # roof
    roof = [(-8, 47), (34, 9), (196, 9), (238, 47)]
    shingles(c, roof, 9, 46, ROOF)
    # a few weathered shingles
    for (r, k) in ((1, 9), (2, 5), (3, 16), (4, 3), (5, 12), (6, 19), (6, 7), (4, 22)):
        x = 10 * k - (r % 2) * 5 + 1
        c.recolour({ROOF: RED if ROOF == BROWN else BROWN}, x, 9 + 5 * r, x + 8, 9 + 5 * r + 3)
    c.line(-8, 46, 34, 8, BLACK)
    c.line(196, 8, 238, 46, BLACK)
    c.rect(33, 8, 197, 10, RED)
    c.hline(33, 197, 11, BLACK)
    c.hline(33, 197, 7, BLACK)
    # chimney standing on the roof
    brick(c, 166, 0, 183, 26, bh=4, bw=8)
    c.frame(166, -1, 183, 26, BLACK)
    c.rect(163, 0, 186, 3, BROWN)
    c.frame(163, -1, 186, 4, BLACK)
    c.hline(166, 183, 27, BLACK)
    # attic window
    c.ellipse(96, 16, 120, 38, BLACK)
    c.ellipse(98, 18, 118, 36, BROWN)
    c.rect(107, 18, 108, 36, BLACK)
    c.rect(98, 26, 118, 27, BLACK)

    # garage: lean-to roof, brick wall, door and sign
    groof = [(232, 54), (319, 54), (319, 73), (232, 73)]
    brick(c, 232, 74, 319, 171)
    shingles(c, groof, 54, 72, ROOF)
    c.hline(232, 319, 53, BLACK)
    c.rect(232, 70, 319, 72, BROWN)
    c.hline(232, 319, 73, BLACK)
    # sign
    c.rect(248, 77, 311, 89, BROWN)
    c.frame(248, 77, 311, 89, BLACK)
    c.set(250, 79, BLACK)
    c.set(309, 79, BLACK)
    c.set(250, 87, BLACK)
    c.set(309, 87, BLACK)
    plain_text(c, "GARAGE", 256, 80, BLACK)
    # garage door: four green sections
    gx0, gx1, gy0, gy1 = 242, 315, 94, 171
    c.rect(gx0 - 3, gy0 - 3, gx1 + 3, gy1, BROWN)
    c.frame(gx0 - 3, gy0 - 3, gx1 + 3, gy1 + 1, BLACK)
    c.rect(gx0, gy0, gx1, gy1, GREEN)
    c.frame(gx0, gy0, gx1, gy1 + 1, BLACK)
    for y in range(gy0 + 19, gy1, 19):
        c.hline(gx0, gx1, y, BLACK)
        c.hline(gx0, gx1, y + 1, BROWN)
    for k in range(4):
        x = gx0 + 4 + k * 18
        c.rect(x, gy0 + 5, x + 14, gy0 + 13, BLACK)
        c.rect(x + 2, gy0 + 7, x + 12, gy0 + 11, BROWN)
        c.line(x + 3, gy0 + 11, x + 7, gy0 + 7, BLACK) if k % 2 else None
        c.frame(x, gy0 + 5, x + 14, gy0 + 13, BLACK)
    for s in range(1, 4):
        y0 = gy0 + 19 * s + 2
        for k in range(4):
            x = gx0 + 4 + k * 18
            c.frame(x, y0 + 3, x + 14, y0 + 13, BLACK)
    # the garage cat, keeping watch on the roof
    c.sprite(286, 38, [".0......0......",
                       "030....030.....",
                       "0330000330.....",
                       "03333333330....",
                       "03313331330....",
                       "03303330330....",
                       "03333233330....",
                       ".033303330.....",
                       "..0333330...00.",
                       ".033333330..030",
                       ".0333333330.030",
                       "03333333333030.",
                       "0333033303330..",
                       "0333033303330..",
                       ".00000000000..."])
    c.rect(274, 162, 279, 164, BROWN)
    c.frame(273, 161, 280, 165, BLACK)

    # house wall
    if WALL == 'siding':
        siding(c, 0, 48, 231, 171)
    else:
        brick(c, 0, 48, 231, 171)
    c.vline(231, 48, 171, BLACK)
    c.vline(232, 74, 171, BLACK)
    # eaves board
    c.rect(0, 43, 237, 46, BROWN)
    c.hline(0, 237, 42, BLACK)
    c.hline(0, 237, 47, BLACK)
    c.vline(237, 42, 47, BLACK)

    window(c, 14, 70, 58, 118)
    window(c, 86, 70, 130, 118)

    # door in its casing, shut
    c.paste(door_frame(0), DOOR_X, DOOR_Y)
    # porch lantern and doorbell to the right of the door
    c.sprite(222, 56, ["...00...",
                       "..0000..",
                       ".000000.",
                       "00333300",
                       "03333330",
                       "03303330",
                       "03303330",
                       "03333330",
                       "03333330",
                       "00333300",
                       ".000000.",
                       "...00...",
                       "..0000.."])
    # the doorbell: a brass plate with a red button
    c.sprite(222, 100, ["00000000",
                        "03333330",
                        "03300330",
                        "03022030",
                        "03022030",
                        "03300330",
                        "03333330",
                        "03000030",
                        "03333330",
                        "00000000"])

    # foundation, steps, lawn and path
    c.rect(0, 172, 319, 177, BROWN)
    c.hline(0, 319, 172, BLACK)
    for x in range(6, 320, 16):
        c.vline(x, 173, 177, BLACK)
    c.rect(138, 165, 225, 171, BROWN)
    c.frame(138, 165, 225, 171, BLACK)
    c.hline(139, 224, 166, RED)
    c.rect(132, 171, 231, 177, BROWN)
    c.frame(132, 171, 231, 178, BLACK)
    c.hline(133, 230, 172, RED)
    # lawn
    c.rect(0, 178, 319, 189, GREEN)
    for x in range(2, 320, 7):
        y = 181 + (x * 7) % 7
        c.set(x, y, BLACK)
        c.set(x + 1, y - 1, BLACK)
        c.set(x + 2, y, BLACK)
    # path to the door
    c.polygon([(140, 178), (224, 178), (236, 190), (128, 190)], BROWN)
    c.line(140, 178, 128, 190, BLACK)
    c.line(223, 178, 235, 190, BLACK)
    for y, (a, b) in ((182, (136, 228)), (186, (132, 232))):
        c.hline(a, b, y, BLACK)
    # driveway
    c.polygon([(240, 178), (320, 178), (320, 190), (246, 190)], BLACK)
    c.pattern(241, 178, 319, 189, ["3000", "0000", "0030", "0000"])
    c.line(240, 178, 245, 189, BROWN)

    # bushes against the wall
    bush(c, -10, 146, 28, 180, berries=((6, 156), (14, 166), (2, 170)))
    bush(c, 20, 152, 66, 182, berries=((36, 160), (48, 168), (28, 172), (56, 162)))
    bush(c, 62, 150, 104, 182, berries=((72, 158), (86, 166), (94, 160)))
    bush(c, 100, 154, 134, 182, berries=((110, 164), (122, 170)))

    # ground line and the black strip that carries the doorbell prompt
    c.hline(0, 319, 189, BLACK)
    c.rect(0, 190, 319, 199, BLACK)
    return c


# ---------------------------------------------------------------------------
# The menu: Zub's garage workshop
# ---------------------------------------------------------------------------

def draw_menu():
    c = Canvas()
    # back wall of wide brown planks
    c.rect(0, 0, 319, 171, BROWN)
    for x in range(0, 320, 20):
        c.vline(x, 0, 171, BLACK)
    for k, (x, y) in enumerate(((9, 30), (47, 140), (88, 12), (131, 150), (170, 40), (253, 90),
                                (292, 140), (212, 16), (27, 165), (272, 120), (153, 100), (233, 150))):
        c.ellipse(x, y, x + 5, y + 2, BROWN, outline=BLACK)
        c.set(x + 2, y + 1, RED)
    for x in range(10, 320, 20):
        for y in (4, 164):
            c.set(x, y, BLACK)
    # floor
    c.rect(0, 172, 319, 199, BLACK)
    c.hline(0, 319, 172, RED)
    c.hline(0, 319, 173, RED)
    c.hline(0, 319, 174, BLACK)
    for y in (179, 188):
        c.hline(0, 319, y, RED)
    for k in range(-8, 9):
        c.line(160 + k * 22, 175, 160 + k * 40, 199, RED)

    # pegboard with tools, top left
    px0, py0, px1, py1 = 8, 8, 136, 70
    c.rect(px0, py0, px1, py1, RED)
    c.frame(px0 - 2, py0 - 2, px1 + 2, py1 + 2, BLACK)
    c.frame(px0 - 1, py0 - 1, px1 + 1, py1 + 1, BROWN)
    for y in range(py0 + 3, py1, 6):
        for x in range(px0 + 3, px1, 6):
            c.set(x, y, BLACK)
    # hammer
    c.rect(18, 14, 21, 56, BROWN)
    c.frame(18, 14, 21, 56, BLACK)
    c.rect(12, 12, 29, 19, BLACK)
    c.rect(13, 13, 28, 18, GREEN)
    c.hline(13, 28, 13, BROWN)
    # saw
    c.polygon([(34, 22), (74, 16), (74, 28), (34, 36)], BROWN)
    c.line(34, 22, 74, 16, BLACK)
    c.line(34, 36, 74, 28, BLACK)
    c.vline(74, 16, 28, BLACK)
    for x in range(36, 74, 3):
        yb = 36 - (x - 34) * 8 // 40
        c.set(x, yb + 1, BLACK)
    c.rect(26, 18, 35, 40, GREEN)
    c.frame(26, 18, 35, 40, BLACK)
    c.rect(29, 24, 32, 33, RED)
    # wrench
    c.line(84, 18, 110, 58, BLACK, t=4)
    c.line(85, 18, 110, 57, GREEN, t=2)
    c.ellipse(78, 12, 90, 24, GREEN, outline=BLACK)
    c.rect(82, 12, 86, 16, RED)
    c.ellipse(104, 52, 116, 64, GREEN, outline=BLACK)
    c.ellipse(108, 56, 112, 60, RED)
    # screwdrivers
    for x, col in ((122, GREEN), (129, RED)):
        c.rect(x, 14, x + 4, 30, col)
        c.frame(x, 14, x + 4, 30, BLACK)
        c.rect(x + 1, 31, x + 3, 56, BLACK)
        c.rect(x + 2, 31, x + 2, 55, BROWN)
    # pliers
    c.line(44, 44, 58, 64, BLACK, t=3)
    c.line(66, 44, 52, 64, BLACK, t=3)
    c.line(45, 44, 58, 63, GREEN)
    c.line(67, 44, 53, 63, GREEN)
    c.ellipse(53, 56, 57, 60, BROWN, outline=BLACK)

    # window at the top right: the night outside
    wx0, wy0, wx1, wy1 = 256, 12, 311, 64
    c.rect(wx0 - 4, wy0 - 4, wx1 + 4, wy1 + 6, GREEN)
    c.frame(wx0 - 4, wy0 - 4, wx1 + 4, wy1 + 6, BLACK)
    c.rect(wx0, wy0, wx1, wy1, BLACK)
    c.ellipse(292, 18, 303, 29, BROWN)
    c.ellipse(295, 16, 306, 27, BLACK)
    for (x, y) in ((264, 20), (276, 30), (262, 44), (300, 50), (282, 56), (270, 56)):
        c.set(x, y, BROWN)
    c.rect(282, wy0, 284, wy1, GREEN)
    c.rect(wx0, 37, wx1, 39, GREEN)
    c.frame(wx0, wy0, wx1, wy1, BLACK)
    c.hline(wx0 - 4, wx1 + 4, wy1 + 2, BLACK)

    # hanging lamp over the workshop
    c.vline(156, 0, 8, BLACK)
    c.polygon([(146, 16), (151, 8), (162, 8), (167, 16)], GREEN)
    c.hline(146, 166, 16, BLACK)
    c.line(146, 16, 151, 8, BLACK)
    c.line(166, 16, 161, 8, BLACK)
    c.ellipse(153, 16, 159, 20, BROWN, outline=BLACK)

    # shelves on the right with paint cans and a jar of nails
    for sy in (98, 132):
        c.rect(272, sy, 319, sy + 3, GREEN)
        c.frame(272, sy, 320, sy + 3, BLACK)
        c.line(278, sy + 4, 284, sy + 10, BLACK, t=2)
    for (x, y, col) in ((276, 82, RED), (290, 86, GREEN), (302, 80, RED)):
        h = 97 - y
        c.rect(x, y, x + 11, y + h, col)
        c.frame(x, y, x + 11, y + h, BLACK)
        c.hline(x, x + 11, y + 2, BLACK)
        c.rect(x + 3, y + 6, x + 8, y + 10, BROWN)
    c.rect(278, 116, 291, 131, BLACK)
    c.pattern(279, 118, 290, 130, ["3030", "0303"])
    c.rect(277, 113, 292, 116, RED)
    c.frame(277, 113, 292, 116, BLACK)
    c.rect(298, 120, 315, 131, RED)
    c.frame(298, 120, 315, 131, BLACK)
    c.rect(303, 117, 310, 119, BLACK)
    # tyre leaning below the shelves
    c.ellipse(276, 142, 316, 182, BLACK)
    c.ellipse(282, 148, 310, 176, GREEN)
    c.ellipse(286, 152, 306, 172, BROWN)
    c.ellipse(289, 155, 303, 169, BLACK)
    for a in range(0, 8):
        import math
        x = int(296 + 18 * math.cos(a * math.pi / 4))
        y = int(162 + 18 * math.sin(a * math.pi / 4))
        c.set(x, y, RED)

    # red toolbox on the floor under the panel
    c.rect(24, 176, 84, 196, RED)
    c.frame(24, 176, 84, 196, BLACK)
    c.hline(24, 84, 182, BLACK)
    c.rect(44, 170, 64, 172, BLACK)
    c.vline(44, 170, 176, BLACK)
    c.vline(64, 170, 176, BLACK)
    c.rect(50, 184, 58, 187, BROWN)
    c.frame(50, 184, 58, 187, BLACK)
    # the ginger cat from the garage roof, asleep on the floor
    c.ellipse(138, 186, 162, 198, BROWN, outline=BLACK)
    for (x, y) in ((144, 189), (149, 188), (154, 189)):
        c.vline(x, y, y + 2, BLACK)
    c.ellipse(154, 181, 168, 194, BROWN, outline=BLACK)
    c.sprite(154, 177, ["0.........0",
                        "00.......00",
                        "030.....030",
                        "0330...0330"])
    c.hline(157, 159, 187, BLACK)
    c.hline(163, 165, 187, BLACK)
    c.set(161, 189, RED)
    c.hline(160, 162, 190, BLACK)
    c.line(140, 195, 150, 197, BLACK)
    c.line(150, 197, 158, 196, BLACK)
    c.line(141, 194, 150, 196, BROWN)
    c.sprite(170, 174, ["111", "..1", ".1.", "111"])
    c.sprite(174, 168, ["1111", "..1.", ".1..", "1111"])
    # paint bucket with a brush in it
    c.line(109, 183, 119, 168, BLACK)
    c.line(131, 183, 121, 168, BLACK)
    c.hline(119, 121, 168, BLACK)
    c.polygon([(108, 182), (133, 182), (130, 198), (111, 198)], GREEN)
    c.line(108, 182, 111, 197, BLACK)
    c.line(132, 182, 129, 197, BLACK)
    c.hline(111, 129, 198, BLACK)
    c.ellipse(107, 179, 133, 185, RED, outline=BLACK)
    c.rect(116, 186, 124, 192, BROWN)
    c.frame(116, 186, 124, 192, BLACK)
    c.vline(112, 185, 190, RED)
    c.vline(128, 185, 188, RED)
    c.line(124, 181, 136, 166, BLACK, t=3)
    c.line(125, 181, 137, 166, BROWN)
    c.rect(122, 179, 127, 182, BLACK)
    return c


# ---------------------------------------------------------------------------
# Certificate
# ---------------------------------------------------------------------------

CERT_LINES = [
    # (text, x, y): the fixed words, placed as if they were typed in cells
    ("This certifies that", None, 88),
    ("did great work in", None, 115),
    ("getting", 72, 137),
    ("digits right", 160, 137),
    ("out of", 64, 147),
    ("digits typed.", 144, 147),
]


def rosette(c, cx, cy, fill, line, ribbon=True):
    if ribbon:
        c.polygon([(cx - 9, cy + 4), (cx - 2, cy + 4), (cx - 6, cy + 22), (cx - 9, cy + 19), (cx - 13, cy + 22)],
                  fill if fill is not None else BLACK)
        c.polygon([(cx + 2, cy + 4), (cx + 9, cy + 4), (cx + 13, cy + 22), (cx + 9, cy + 19), (cx + 6, cy + 22)],
                  fill if fill is not None else BLACK)
        c.line(cx - 9, cy + 4, cx - 13, cy + 22, line)
        c.line(cx - 2, cy + 4, cx - 6, cy + 22, line)
        c.line(cx + 2, cy + 4, cx + 6, cy + 22, line)
        c.line(cx + 9, cy + 4, cx + 13, cy + 22, line)
        c.line(cx - 13, cy + 22, cx - 9, cy + 19, line)
        c.line(cx - 9, cy + 19, cx - 6, cy + 22, line)
        c.line(cx + 6, cy + 22, cx + 9, cy + 19, line)
        c.line(cx + 9, cy + 19, cx + 13, cy + 22, line)
    import math
    pts = []
    for k in range(24):
        r = 13 if k % 2 == 0 else 10
        a = k * math.pi / 12
        pts.append((cx + r * math.cos(a) * 1.0, cy + r * math.sin(a) * 0.85))
    c.polygon(pts, BLACK if fill is None else fill)
    for k in range(24):
        a, b = pts[k], pts[(k + 1) % 24]
        c.line(int(round(a[0])), int(round(a[1])), int(round(b[0])), int(round(b[1])), line)
    c.ellipse(cx - 7, cy - 6, cx + 7, cy + 6, BLACK if fill is None else BROWN, outline=line)
    c.sprite(cx - 2, cy - 2, ["..3..", ".333.", "33333", ".3.3.", "3...3"] if fill is not None else
             ["..3..", ".3.3.", "3...3", ".3.3.", "3...3"])


def star(c, cx, cy, colour):
    c.sprite(cx - 3, cy - 3, [r.replace('3', str(colour)) for r in
                              ["...3...", "...3...", "3333333", ".33333.", "..333..", ".33.33.", "3.....3"]])


CORNERS = [(11, 11, 1, 1), (308, 11, -1, 1), (11, 188, 1, -1), (308, 188, -1, -1)]


def corner_fan(c, x, y, sx, sy, colours, solid=True):
    """Sunburst fan in a corner of the frame, opening into the paper: two
    arcs, rays between them and a quarter disc in the corner."""
    import math
    outer, middle, inner = colours
    for j in range(0, 20):
        for i in range(0, 20):
            r = (i * i + j * j) ** 0.5
            px, py = x + sx * i, y + sy * j
            if 15.5 <= r < 16.5:
                c.set(px, py, outer)
            elif 11.5 <= r < 12.5:
                c.set(px, py, middle)
            elif r < 6.5 and (solid or r >= 5.5):
                c.set(px, py, inner)
    for deg in (22.5, 45, 67.5):
        a = math.radians(deg)
        for r in (8, 9, 10) if solid else (8, 10):
            c.set(x + sx * int(round(r * math.cos(a))), y + sy * int(round(r * math.sin(a))), outer)


def trophy(c, cx, y, for_print):
    """A prize cup with two handles, standing on a plinth (top at y)."""
    fill = BLACK if for_print else BROWN
    line = BROWN if for_print else BLACK
    cup = Canvas()
    cup.polygon([(cx - 11, y), (cx + 12, y), (cx + 10, y + 9), (cx + 5, y + 14), (cx - 4, y + 14),
                 (cx - 9, y + 9)], 1)
    cup.rect(cx - 2, y + 14, cx + 2, y + 19, 1)
    cup.rect(cx - 6, y + 20, cx + 6, y + 22, 1)
    cup.rect(cx - 9, y + 23, cx + 9, y + 28, 1)
    for yy in range(y - 1, y + 30):
        for xx in range(cx - 20, cx + 21):
            if cup.get(xx, yy):
                edge = any(not cup.get(xx + dx, yy + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                c.set(xx, yy, line if edge else fill)
    # handles: thick arcs from the rim down to the side of the bowl
    hcol = BROWN
    for sx in (-1, 1):
        off = 1 if sx > 0 else 0
        for (i, j) in ((12, 1), (13, 1), (14, 2), (15, 3), (15, 4), (15, 5), (15, 6), (14, 7), (13, 8), (12, 9),
                       (11, 10)):
            c.set(cx + sx * i + off, y + j, hcol)
            if not for_print:
                c.set(cx + sx * (i - 1) + off, y + j + 1, hcol) if (i, j) not in ((12, 1), (11, 10)) else None
    if not for_print:
        # shine and a green star on the cup, a red band on the plinth
        c.vline(cx - 6, y + 2, y + 8, RED)
        c.vline(cx - 5, y + 9, y + 10, RED)
        c.sprite(cx - 3, y + 2, ["...1...", "...1...", "1111111", ".11111.", "..111..", ".11.11.", "1.....1"])
        c.hline(cx - 8, cx + 8, y + 25, RED)
    else:
        c.sprite(cx - 3, y + 2, ["...3...", "..3.3..", "33...33", ".3...3.", "..3.3..", ".3.3.3.", "3.....3"])
        c.hline(cx - 8, cx + 8, y + 25, BROWN)


def draw_certificate(for_print=False):
    """The award on screen (black paper inside a carved brown frame), or
    for the printer (white paper: colour 0; lines in colour 3)."""
    c = Canvas()
    ink = BROWN
    if not for_print:
        # outer carved frame
        c.rect(0, 0, 319, 199, BROWN)
        c.frame(0, 0, 319, 199, BLACK)
        c.frame(3, 3, 316, 196, BLACK)
        c.pattern(1, 1, 318, 198, ["3332", "3323", "3233", "2333"], only=BROWN)
        c.rect(6, 6, 313, 193, BLACK)
        c.frame(7, 7, 312, 192, GREEN)
        c.frame(10, 10, 309, 189, RED)
        for (x, y, sx, sy) in CORNERS:
            corner_fan(c, x, y, sx, sy, (BROWN, GREEN, RED))
    else:
        c.frame(4, 4, 315, 195, ink)
        c.frame(7, 7, 312, 192, ink)
        c.frame(10, 10, 309, 189, ink)
        for (x, y, sx, sy) in CORNERS:
            corner_fan(c, x, y, sx, sy, (ink, ink, ink), solid=False)

    # heading
    title = "CERTIFICATE"
    tx = centred(title, 2)
    if not for_print:
        plain_text(c, title, tx, 24, BROWN, scale=2, shadow=RED)
    else:
        outline_text(c, title, tx, 24, ink, scale=2)
    sub = "of Achievement"
    plain_text(c, sub, centred(sub), 46, GREEN if not for_print else ink)
    # flourish under the heading
    for x0, x1 in ((64, 138), (182, 256)):
        c.hline(x0, x1, 62, RED if not for_print else ink)
        c.hline(x0 + 4, x1 - 4, 64, BROWN if not for_print else ink)
    star(c, 160, 63, BROWN if not for_print else ink)
    star(c, 146, 63, GREEN if not for_print else ink)
    star(c, 174, 63, GREEN if not for_print else ink)

    # the sentence around the filled-in words
    for (s, x, y) in CERT_LINES:
        if x is None:
            x = centred(s)
        if not for_print:
            plain_text(c, s, x, y, BROWN, shadow=RED)
        else:
            plain_text(c, s, x, y, ink)
    # line under the child's name and dotted line for the title
    line_col = GREEN if not for_print else ink
    c.hline(64, 255, 111, line_col)

    trophy(c, 160, 158, for_print)
    # seal with ribbons at the bottom left, signature at the bottom right
    if not for_print:
        rosette(c, 42, 160, RED, BLACK)
    else:
        rosette(c, 42, 160, None, ink)
    sig_col = GREEN if not for_print else ink
    c.hline(196, 292, 178, sig_col)
    plain_text(c, "Old Zuber", 208, 181, BROWN if not for_print else ink)
    # the signature: slanted letters and a swash under them
    italic(c, "Zuber", 212, 164, sig_col)
    c.line(204, 176, 214, 173, sig_col)
    c.line(214, 173, 262, 172, sig_col)
    c.line(262, 172, 276, 168, sig_col)
    return c


def italic(c, s, x, y, colour):
    """Letters of the font slanted to the right, like handwriting."""
    for n, ch in enumerate(s):
        for j, row in enumerate(GLYPHS[ch]):
            shift = (7 - j) // 2
            for i, v in enumerate(row):
                if v == '#':
                    c.set(x + n * 8 + i + shift, y + j, colour)


def outline_text(c, s, x, y, colour, scale=2):
    """Hollow lettering for the printer: the letter's edge only."""
    tmp = Canvas()
    tmp.text(s, x, y, 1, GLYPHS, scale=scale)
    for yy in range(y - 1, y + 8 * scale + 1):
        for xx in range(x - 1, x + len(s) * 8 * scale + 1):
            if tmp.get(xx, yy) == 1:
                edge = any(tmp.get(xx + dx, yy + dy) != 1 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if edge:
                    c.set(xx, yy, colour)


# ---------------------------------------------------------------------------
# Previews
# ---------------------------------------------------------------------------

def masked(screen, img, mask, x, y):
    for j in range(img.h):
        for i in range(img.w):
            d = screen.get(x + i, y + j)
            if d is None:
                continue
            screen.set(x + i, y + j, (d & mask.get(i, j)) ^ img.get(i, j))


def balloon_x(length, field=10, base=16):
    return base + 4 * (field - length)


PAGES = [
    [("Hello,", 36, 16), ("Jennifer", None, 25), ("Macdonald", None, 33), ("Let The", 28, 41),
     ("Old Zuber", 20, 49), ("Help You,", 20, 57)],
    [("With,", 36, 24), ("Addition", 24, 33), ("And", 44, 41), ("Subtraction!", 12, 49)],
    [("Meet Me in", 16, 24), ("The Garage", 16, 33), ("in a Few", 24, 41), ("Minutes.", 24, 49)],
    [("Goodbye,", 24, 17), ("Ann", None, 26), ("Lee", None, 34), ("Come See", 24, 42), ("Me Again", 24, 50),
     ("Soon!!", 32, 58)],
]


def bios_text(screen, s, col, row):
    """The BIOS prints prompts in colour 3 on black cells."""
    from fontdata import GLYPHS as G
    for n, ch in enumerate(s):
        x0, y0 = (col + n) * 8, row * 8
        screen.rect(x0, y0, x0 + 7, y0 + 7, BLACK)
        for j, r in enumerate(G.get(ch, G['?'])):
            for i, v in enumerate(r):
                if v == '#':
                    screen.set(x0 + i, y0 + j, BROWN)


def previews(pics, outdir):
    os.makedirs(outdir, exist_ok=True)
    for name, pic in pics.items():
        pic.save_preview(os.path.join(outdir, name + '_3x.png'))
    house, doorpic = pics['zub_hse'], pics['zub_door']
    screen = house.copy()
    bios_text(screen, "[Press a Key To Ring Doorbell]", 4, 24)
    screen.save_preview(os.path.join(outdir, 'scene_bell_3x.png'))
    for k in range(4):
        s = screen.copy()
        s.paste(doorpic.region(76 * k, 0, 76, 112), DOOR_X, DOOR_Y)
        s.save_preview(os.path.join(outdir, 'scene_door%d_3x.png' % (k + 1)), scale=2)
    s = screen.copy()
    s.paste(door_frame(5), DOOR_X, DOOR_Y)
    img = doorpic.region(0, 129, 124, 62)
    mask = doorpic.region(128, 129, 124, 62)
    for n, page in enumerate(PAGES):
        p = s.copy()
        masked(p, img, mask, 0, 10)
        for (t, x, y) in page:
            font_text(p, t, balloon_x(len(t)) if x is None else x, y, 0)
        p.save_preview(os.path.join(outdir, 'scene_page%d_3x.png' % (n + 1)))
    door_frame(5).save_preview(os.path.join(outdir, 'door5_reference_3x.png'), scale=4)
    # certificate with text
    for name, op in (('zub_cert', 'xor'), ('zub_cpt', 'copy')):
        cert = pics[name].copy()
        first, last, title = "Jennifer", "Macdonald", "Gapzo"
        n = len(first) + len(last) + 1
        font_text(cert, first + " " + last, 160 - (n // 2) * 8, 101, 2, op)
        font_text(cert, title, 160 - len(title) * 4, 126, 2, op)
        font_text(cert, "%2i" % 7, 136, 137, 2, op)
        font_text(cert, "%2i" % 12, 122, 147, 2, op)
        cert.save_preview(os.path.join(outdir, name + '_filled_3x.png'))
        if op == 'copy':
            printed_preview(cert, os.path.join(outdir, 'printout_preview.png'))
    # menu with an outline of the panel and the highlight boxes
    menu = pics['zub_ins'].copy()
    x, y, w, h = MENU_PANEL
    menu.frame(x, y, x + w - 1, y + h - 1, GREEN)
    for (wb, hb, bx, by) in MENU_BOXES:
        menu.frame(bx, by, bx + 4 * wb - 1, by + hb - 1, RED)
    menu.frame(180, 88, 267, 199, GREEN)
    menu.frame(104, 88, 163, 118, RED)
    menu.frame(144, 20, 243, 72, GREEN)
    menu.save_preview(os.path.join(outdir, 'menu_layout_3x.png'))
    # font samples
    f = Canvas()
    f.rect(0, 0, 319, 199, BROWN)
    font_text(f, "The quick brown fox jumps over the lazy", 0, 8, 0)
    font_text(f, "dog. 0123456789 !?,.:;'\"()[]{}<>+-*/=%&", 0, 24, 0)
    f.rect(0, 40, 319, 199, BLACK)
    font_text(f, "The quick brown fox jumps over the lazy", 0, 48, 2)
    font_text(f, "dog. 0123456789 !?,.:;'\"()[]{}<>+-*/=%&", 0, 64, 2)
    font_text(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ @#$^_`|~\\", 0, 80, 2)
    font_text(f, "Blokkit Gapzo Tottle Pairvo Quit", 0, 96, 1)
    font_text(f, "Zo\u00eb M\u00fcller \u00c9mile Fran\u00e7ois Nu\u00f1ez", 0, 112, 2)
    font_text(f, "\u00c5sa \u00d6berg \u00c6sa Stra\u00dfe J\u00fcrgen", 0, 128, 2)
    letters = ''.join(sorted(CODE_PAGE_LETTERS, key=CODE_PAGE_LETTERS.get))
    font_text(f, letters, 0, 144, 2)
    font_text(f, letters, 0, 168, 0)
    f.save_preview(os.path.join(outdir, 'font_samples_3x.png'))
    partner_previews(pics, outdir, DEFAULT_OUT)


def partner_previews(pics, outdir, srcdir):
    """Scenes with the host's pictures (drawn by the figure artist), when
    they are there: the greeting page with the figure in the doorway, and
    the menu in its final state with a highlight."""
    from canvas import load_png
    need = ['zub_shp1', 'zub_dor2', 'zub_shp3', 'zub_shp4']
    paths = {n: os.path.join(srcdir, n + '.png') for n in need}
    if not all(os.path.exists(p) for p in paths.values()):
        return
    shp1, dor2, shp3, shp4 = (load_png(paths[n]) for n in need)
    s = pics['zub_hse'].copy()
    s.paste(dor2.region(0, 0, 76, 112), DOOR_X, DOOR_Y)
    masked(s, shp1.region(0, 0, 104, 152), dor2.region(84, 0, 104, 152), 72, 34)
    doorpic = pics['zub_door']
    masked(s, doorpic.region(0, 129, 124, 62), doorpic.region(128, 129, 124, 62), 0, 10)
    for (t, x, y) in PAGES[0]:
        font_text(s, t, balloon_x(len(t)) if x is None else x, y, 0)
    s.save_preview(os.path.join(outdir, 'with_host_greeting_3x.png'))
    m = pics['zub_ins'].copy()
    masked(m, shp4.region(0, 0, 88, 112), shp4.region(88, 0, 88, 112), 180, 88)
    masked(m, shp4.region(0, 125, 100, 53), shp4.region(104, 125, 100, 53), 144, 20)
    m.paste(shp3.region(0, 115, 156, 84), 8, 80)
    for pos in (0, 1):
        mm = m.copy()
        wb, hb, bx, by = MENU_BOXES[pos]
        for y in range(by, by + hb):
            for x in range(bx, bx + 4 * wb):
                mm.set(x, y, 3 - mm.get(x, y))
        mm.save_preview(os.path.join(outdir, 'with_host_menu%d_3x.png' % pos))
    first = pics['zub_ins'].copy()
    masked(first, shp3.region(0, 0, 88, 113), shp3.region(88, 0, 88, 113), 180, 88)
    masked(first, shp3.region(178, 115, 60, 31), shp3.region(178, 155, 60, 31), 104, 88)
    first.save_preview(os.path.join(outdir, 'with_host_menu_start_3x.png'))
    c = m.copy()
    masked(c, shp4.region(208, 125, 100, 53), shp4.region(104, 125, 100, 53), 88, 80)
    c.save_preview(os.path.join(outdir, 'with_host_cert_intro_3x.png'))


def printed_preview(screen, path):
    """How the printer puts the screen on paper: each pixel's two bits are
    two dots (colour 3 both, 1 and 2 one), black on white, turned a
    quarter turn; drawn here unrotated, 2 dots across by 2 down a pixel."""
    # paper white / ink black
    pal_paper = [(255, 255, 255), (0, 0, 0), (0, 0, 0), (0, 0, 0)]
    write_png(path, printout_dots(screen.px), 8, pal_paper)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=DEFAULT_OUT)
    ap.add_argument('--preview')
    ap.add_argument('--door5', metavar='PNG',
                    help='also write the wide-open door frame (76x112) that matches D1-D4, for zub_dor2')
    args = ap.parse_args()
    pics = {
        'zub_hse': draw_house(),
        'zub_door': draw_door_picture(),
        'zub_ins': draw_menu(),
        'zub_cert': draw_certificate(False),
        'zub_cpt': draw_certificate(True),
        'chrset': draw_font(),
    }
    os.makedirs(args.out, exist_ok=True)
    for name, pic in pics.items():
        pic.save_png(os.path.join(args.out, name + '.png'))
    if args.preview:
        previews(pics, args.preview)
    if args.door5:
        door_frame(5).save_png(args.door5)


if __name__ == '__main__':
    main()
