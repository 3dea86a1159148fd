"""Small pixel-art toolkit for the launcher's pictures.

A Canvas is a 320x200 grid of CGA palette-0 colour indices (0 black,
1 green, 2 red, 3 brown).  It has the few drawing operations a pixel
artist needs (lines, boxes, ellipses, polygons, flood fill, patterns and
text in the picture font) and writes itself as a four-colour indexed PNG.
Only the Python standard library is used.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'pyart'))
import cgapng  # noqa: E402
from cgapng import PALETTE  # noqa: E402

WIDTH = 320
HEIGHT = 200

BLACK, GREEN, RED, BROWN = 0, 1, 2, 3


class Canvas:
    def __init__(self, width=WIDTH, height=HEIGHT, colour=BLACK):
        self.w = width
        self.h = height
        self.p = bytearray([colour]) * (width * height)

    # -- pixels -----------------------------------------------------------
    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y * self.w + x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y * self.w + x] = c

    def copy(self):
        other = Canvas(self.w, self.h)
        other.p[:] = self.p
        return other

    def region(self, x, y, w, h):
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                v = self.get(x + i, y + j)
                out.p[j * w + i] = 0 if v is None else v
        return out

    def paste(self, src, x, y, transparent=None):
        for j in range(src.h):
            for i in range(src.w):
                v = src.p[j * src.w + i]
                if transparent is None or v != transparent:
                    self.set(x + i, y + j, v)

    # -- shapes -----------------------------------------------------------
    def rect(self, x0, y0, x1, y1, c):
        """Filled box, corners inclusive."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.p[y * self.w + x] = c

    def frame(self, x0, y0, x1, y1, c, t=1):
        self.rect(x0, y0, x1, y0 + t - 1, c)
        self.rect(x0, y1 - t + 1, x1, y1, c)
        self.rect(x0, y0, x0 + t - 1, y1, c)
        self.rect(x1 - t + 1, y0, x1, y1, c)

    def hline(self, x0, x1, y, c):
        self.rect(min(x0, x1), y, max(x0, x1), y, c)

    def vline(self, x, y0, y1, c):
        self.rect(x, min(y0, y1), x, max(y0, y1), c)

    def line(self, x0, y0, x1, y1, c, t=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            for k in range(t):
                self.set(x0 + k, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def _in_ellipse(self, x, y, cx, cy, rx, ry):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

    def ellipse(self, x0, y0, x1, y1, c, outline=None):
        """Filled ellipse inside the box (inclusive); optional 1-pixel outline."""
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        rx, ry = (x1 - x0 + 1) / 2, (y1 - y0 + 1) / 2
        inside = set()
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if self._in_ellipse(x + 0.5 - 0.5, y, cx, cy, rx, ry):
                    inside.add((x, y))
        for (x, y) in inside:
            self.set(x, y, c)
        if outline is not None:
            for (x, y) in inside:
                if any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.set(x, y, outline)
        return inside

    def polygon(self, pts, c):
        """Filled polygon (even-odd rule, pixel centres)."""
        ys = [p[1] for p in pts]
        n = len(pts)
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[k])), int(round(xs[k + 1]))):
                    self.set(x, y, c)

    def fill(self, x, y, c):
        """Flood fill of the 4-connected area of one colour."""
        old = self.get(x, y)
        if old is None or old == c:
            return
        stack = [(x, y)]
        while stack:
            x, y = stack.pop()
            if self.get(x, y) != old:
                continue
            self.p[y * self.w + x] = c
            stack.extend(((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))

    def pattern(self, x0, y0, x1, y1, rows, only=None):
        """Fill a box with a repeating pattern (list of strings of colour digits).

        With `only`, only pixels of that colour are replaced."""
        ph, pw = len(rows), len(rows[0])
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                if only is not None and self.p[y * self.w + x] != only:
                    continue
                ch = rows[y % ph][x % pw]
                if ch != '.':
                    self.p[y * self.w + x] = int(ch)

    def replace(self, x0, y0, x1, y1, old, new):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                if self.p[y * self.w + x] == old:
                    self.p[y * self.w + x] = new

    def sprite(self, x, y, rows, colours=None):
        """Draw a small picture given as strings; '.' is left alone.

        Digits are colours; other letters map through `colours`."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == '.' or ch == ' ':
                    continue
                if colours and ch in colours:
                    self.set(x + i, y + j, colours[ch])
                else:
                    self.set(x + i, y + j, int(ch))

    # -- text -------------------------------------------------------------
    def text(self, s, x, y, c, scale=1, shadow=None, font=None):
        """Text in the picture font (8 pixels a character, times scale).

        With a shadow colour, every lit pixel also casts one pixel (one
        scaled pixel) down and right, as the certificate's lettering does;
        as in the font's shadowed band, no shadow falls into the last column
        of a character's cell, which keeps wide letters apart."""
        from fontdata import GLYPHS
        glyphs = font or GLYPHS
        for n, ch in enumerate(s):
            rows = glyphs.get(ch, glyphs['?'])
            gx = x + n * 8 * scale
            lit = set()
            for j, row in enumerate(rows):
                for i, v in enumerate(row):
                    if v == '#':
                        lit.add((i, j))
            if shadow is not None:
                for (i, j) in lit:
                    if i + 1 < 7 and (i + 1, j + 1) not in lit:
                        self.rect(gx + (i + 1) * scale, y + (j + 1) * scale,
                                  gx + (i + 2) * scale - 1, y + (j + 2) * scale - 1, shadow)
            for (i, j) in lit:
                self.rect(gx + i * scale, y + j * scale,
                          gx + (i + 1) * scale - 1, y + (j + 1) * scale - 1, c)

    def text_width(self, s, scale=1):
        return len(s) * 8 * scale

    # -- output -----------------------------------------------------------
    def rows(self):
        return [list(self.p[y * self.w:(y + 1) * self.w]) for y in range(self.h)]

    def save_png(self, path):
        """Four-colour indexed PNG (bit depth 2, palette of 4 entries)."""
        cgapng.write_png(path, self.rows(), 2, PALETTE)

    def save_preview(self, path, scale=3):
        """Scaled-up copy for looking at (8-bit indexed PNG)."""
        rows = []
        for src in self.rows():
            row = []
            for v in src:
                row.extend([v] * scale)
            rows.extend([row] * scale)
        cgapng.write_png(path, rows, 8, PALETTE)


def read_png(path):
    """Reads back an indexed PNG written by save_png (for checks)."""
    w, h, rows = cgapng.read_png(path)
    cv = Canvas(w, h)
    cv.p[:] = bytes(v for row in rows for v in row)
    return cv
