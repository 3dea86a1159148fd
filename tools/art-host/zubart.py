"""Small pixel canvas for drawing the Zub artwork in the four CGA colours.

Colours are the palette indices 0 black, 1 green, 2 red, 3 brown.  Pictures
are written as indexed PNG files (bit depth 2) with exactly these four palette
entries, the form any paint program opens and the build reads.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'pyart'))
from cgapng import PALETTE, read_png, write_png  # noqa: E402

# Characters used by the ASCII sprites of the drawing programs.
SPRITE_KEY = {'.': 0, ' ': 0, 'g': 1, 'r': 2, 'b': 3, '#': 3, 'G': 1, 'R': 2, 'B': 3, 'k': 0}


class Canvas:
    def __init__(self, width, height, fill=0):
        self.w = width
        self.h = height
        self.px = [[fill] * width for _ in range(height)]

    # -- pixels -----------------------------------------------------------
    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Filled rectangle, corners included."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                row[x] = c

    def frame(self, x0, y0, x1, y1, c, t=1):
        for i in range(t):
            self.hline(x0 + i, x1 - i, y0 + i, c)
            self.hline(x0 + i, x1 - i, y1 - i, c)
            self.vline(x0 + i, y0 + i, y1 - i, c)
            self.vline(x1 - i, y0 + i, y1 - i, c)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, w=1):
        """Bresenham line; w > 1 stamps a w-by-w square brush."""
        dx = abs(x1 - x0)
        dy = -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            if w == 1:
                self.set(x0, y0, c)
            else:
                o = w // 2
                self.rect(x0 - o, y0 - o, x0 - o + w - 1, y0 - o + w - 1, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, pts, c, w=1):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c, w)

    def ellipse(self, cx, cy, rx, ry, c, fill=True, t=1):
        """Ellipse centred on (cx, cy) with half-axes rx, ry (may be .5)."""
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
                if d <= 1.0:
                    if fill:
                        self.set(x, y, c)
                    else:
                        di = ((x - cx) / max(rx + 0.5 - t, 0.1)) ** 2 + ((y - cy) / max(ry + 0.5 - t, 0.1)) ** 2
                        if di > 1.0:
                            self.set(x, y, c)

    def polygon(self, pts, c):
        """Filled polygon (even-odd rule, pixel centres)."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            n = len(pts)
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1]))):
                    self.set(x, y, c)

    def flood(self, x, y, c):
        """4-connected flood fill of the area of the colour found at (x, y)."""
        old = self.get(x, y)
        if old is None or old == c:
            return
        stack = [(x, y)]
        while stack:
            px, py = stack.pop()
            if self.get(px, py) != old:
                continue
            self.px[py][px] = c
            stack.extend(((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)))

    def outline(self, c, inside, x0=0, y0=0, x1=None, y1=None):
        """Draws colour c around every pixel of the colours in 'inside' (a set)
        onto neighbouring pixels of colour 0, in the given area."""
        x1 = self.w - 1 if x1 is None else x1
        y1 = self.h - 1 if y1 is None else y1
        marks = []
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if self.px[y][x] != 0:
                    continue
                for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    v = self.get(x + ax, y + ay)
                    if v is not None and v in inside and x0 <= x + ax <= x1 and y0 <= y + ay <= y1:
                        marks.append((x, y))
                        break
        for x, y in marks:
            self.px[y][x] = c

    def dither(self, x0, y0, x1, y1, c, phase=0, only=None):
        """Checkerboard of colour c over the rectangle (onto 'only' colour if given)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if (x + y + phase) % 2 == 0 and (only is None or self.get(x, y) == only):
                    self.set(x, y, c)

    def sprite(self, x, y, rows, key=None, transparent=True, mirror=False):
        """Draws an ASCII sprite; '.' and ' ' are transparent unless transparent=False."""
        key = key or SPRITE_KEY
        for j, row in enumerate(rows):
            if mirror:
                row = row[::-1]
            for i, ch in enumerate(row):
                if ch in '. ' and transparent:
                    continue
                self.set(x + i, y + j, key[ch])

    def blit(self, src, x, y, sx=0, sy=0, w=None, h=None, transparent=None, mirror=False):
        w = src.w if w is None else w
        h = src.h if h is None else h
        for j in range(h):
            for i in range(w):
                si = (w - 1 - i) if mirror else i
                v = src.get(sx + si, sy + j)
                if v is None or v == transparent:
                    continue
                self.set(x + i, y + j, v)

    def crop(self, x, y, w, h):
        c = Canvas(w, h)
        c.blit(self, 0, 0, x, y, w, h)
        return c

    def mirrored(self):
        c = Canvas(self.w, self.h)
        c.blit(self, 0, 0, mirror=True)
        return c

    def recolour(self, mapping, x0=0, y0=0, x1=None, y1=None):
        x1 = self.w - 1 if x1 is None else x1
        y1 = self.h - 1 if y1 is None else y1
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                v = self.px[y][x]
                if v in mapping:
                    self.px[y][x] = mapping[v]

    def mask_of(self, x0, y0, w, h, into, mx, my):
        """Writes into 'into' at (mx, my) the mask of the w-by-h image at
        (x0, y0): 3 where the image is 0 (transparent), 0 under image pixels."""
        for j in range(h):
            for i in range(w):
                into.set(mx + i, my + j, 3 if self.px[y0 + j][x0 + i] == 0 else 0)

    # -- text -------------------------------------------------------------
    def text(self, x, y, s, c, font, spacing=1, bold=False, scale=1):
        """Draws text in a bitmap font {char: [rows]}; returns the end x."""
        for ch in s:
            glyph = font.get(ch) or font.get(ch.upper()) or font[' ']
            gw = len(glyph[0])
            for j, row in enumerate(glyph):
                for i, p in enumerate(row):
                    if p != '.':
                        for sy in range(scale):
                            for sx in range(scale):
                                self.set(x + i * scale + sx, y + j * scale + sy, c)
                                if bold:
                                    self.set(x + i * scale + sx + 1, y + j * scale + sy, c)
            x += (gw + spacing) * scale + (1 if bold else 0)
        return x

    def text_width(self, s, font, spacing=1, bold=False, scale=1):
        w = 0
        for ch in s:
            glyph = font.get(ch) or font.get(ch.upper()) or font[' ']
            w += (len(glyph[0]) + spacing) * scale + (1 if bold else 0)
        return w - spacing * scale

    # -- files ------------------------------------------------------------
    def save_png(self, path):
        write_png(path, self.px, 2, PALETTE)

    def save_scaled_png(self, path, scale):
        big = Canvas(self.w * scale, self.h * scale)
        for y in range(self.h):
            for x in range(self.w):
                v = self.px[y][x]
                if v:
                    big.rect(x * scale, y * scale, x * scale + scale - 1, y * scale + scale - 1, v)
        big.save_png(path)


def load_png(path):
    """Reads an indexed PNG of bit depth 1, 2, 4 or 8 (no interlace)."""
    w, h, rows = read_png(path)
    c = Canvas(w, h)
    c.px = rows
    return c


def grid(rows, width=None, key=None):
    """Builds a canvas from ASCII rows."""
    key = key or SPRITE_KEY
    width = width or max(len(r) for r in rows)
    c = Canvas(width, len(rows))
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            c.px[j][i] = key[ch]
    return c
