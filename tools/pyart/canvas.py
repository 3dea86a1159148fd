"""Pixel canvas for drawing the Zub artwork in the four CGA colours.

A Canvas is a grid (by default the 320x200 screen) of CGA palette-0 colour
indices: 0 black, 1 green, 2 red, 3 brown, kept as rows (canvas.px[y][x]).
It has the drawing operations the art tools need (boxes, lines, ellipses,
polygons, flood fill, patterns, ASCII sprites, text in the picture font) and
saves itself as a four-colour indexed PNG (see cgapng).  Drawing outside the
grid is clipped.  Only the Python standard library is used.
"""

from cgapng import PALETTE, read_png, write_png

WIDTH = 320
HEIGHT = 200

BLACK, GREEN, RED, BROWN = 0, 1, 2, 3

# Characters of the ASCII sprites: letters and digits for colours; '.' and
# ' ' are left out where a sprite is drawn transparently.
SPRITE_KEY = {'.': 0, ' ': 0, 'g': 1, 'r': 2, 'b': 3, '#': 3, 'G': 1, 'R': 2, 'B': 3, 'k': 0,
              '0': 0, '1': 1, '2': 2, '3': 3}


def _ellipse_pixels(cx, cy, ax, ay):
    """The pixels (x, y) with ((x - cx) / ax)^2 + ((y - cy) / ay)^2 <= 1."""
    for y in range(int(cy - ay) - 1, int(cy + ay) + 2):
        for x in range(int(cx - ax) - 1, int(cx + ax) + 2):
            if ((x - cx) / ax) ** 2 + ((y - cy) / ay) ** 2 <= 1.0:
                yield x, y


class Canvas:
    def __init__(self, width=WIDTH, height=HEIGHT, fill=BLACK):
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

    def copy(self):
        other = Canvas(self.w, self.h)
        other.px = [row[:] for row in self.px]
        return other

    def region(self, x, y, w, h):
        """The w-by-h part at (x, y) as a canvas of its own; 0 where it
        reaches past this one."""
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                v = self.get(x + i, y + j)
                if v is not None:
                    out.px[j][i] = v
        return out

    def paste(self, src, x, y, transparent=None, mirror=False):
        """Draws src with its top left corner at (x, y), mirrored left to
        right if asked; its pixels of the colour `transparent` are left out."""
        for j in range(src.h):
            row = src.px[j]
            for i in range(src.w):
                v = row[src.w - 1 - i] if mirror else row[i]
                if v != transparent:
                    self.set(x + i, y + j, v)

    def mirrored(self):
        c = Canvas(self.w, self.h)
        c.paste(self, 0, 0, mirror=True)
        return c

    # -- shapes -----------------------------------------------------------
    def rect(self, x0, y0, x1, y1, c):
        """Filled box, corners included."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                row[x] = c

    def frame(self, x0, y0, x1, y1, c, t=1):
        """The box's border, t pixels thick, inside its corners."""
        self.rect(x0, y0, x1, y0 + t - 1, c)
        self.rect(x0, y1 - t + 1, x1, y1, c)
        self.rect(x0, y0, x0 + t - 1, y1, c)
        self.rect(x1 - t + 1, y0, x1, y1, c)

    def hline(self, x0, x1, y, c):
        self.rect(min(x0, x1), y, max(x0, x1), y, c)

    def vline(self, x, y0, y1, c):
        self.rect(x, min(y0, y1), x, max(y0, y1), c)

    def line(self, x0, y0, x1, y1, c, t=1):
        """Bresenham line; with t > 1 each point is a row of t pixels
        starting there."""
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

    def polyline(self, pts, c):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def ellipse(self, x0, y0, x1, y1, c, outline=None):
        """Filled ellipse inside the box (corners included); with an outline
        colour, its edge pixels (those with a 4-neighbour outside it) in
        that colour."""
        inside = set(_ellipse_pixels((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0 + 1) / 2, (y1 - y0 + 1) / 2))
        for (x, y) in inside:
            self.set(x, y, c)
        if outline is not None:
            for (x, y) in inside:
                if any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.set(x, y, outline)

    def ellipse_at(self, cx, cy, rx, ry, c, fill=True, t=1):
        """Ellipse centred on (cx, cy) with half-axes rx, ry (may be .5),
        filled or a ring t pixels wide."""
        for x, y in _ellipse_pixels(cx, cy, rx + 0.5, ry + 0.5):
            if fill:
                self.set(x, y, c)
            else:
                di = ((x - cx) / max(rx + 0.5 - t, 0.1)) ** 2 + ((y - cy) / max(ry + 0.5 - t, 0.1)) ** 2
                if di > 1.0:
                    self.set(x, y, c)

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

    def flood(self, x, y, c):
        """4-connected flood fill of the area of the colour found at (x, y)."""
        old = self.get(x, y)
        if old is None or old == c:
            return
        stack = [(x, y)]
        while stack:
            x, y = stack.pop()
            if self.get(x, y) != old:
                continue
            self.px[y][x] = c
            stack.extend(((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))

    def pattern(self, x0, y0, x1, y1, rows, only=None):
        """Fills a box with a repeating pattern (strings of colour digits,
        '.' left alone).  With `only`, only pixels of that colour change."""
        ph, pw = len(rows), len(rows[0])
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                if only is not None and row[x] != only:
                    continue
                ch = rows[y % ph][x % pw]
                if ch != '.':
                    row[x] = int(ch)

    def recolour(self, mapping, x0=0, y0=0, x1=None, y1=None):
        """Changes every pixel of a colour in mapping to the colour it maps
        to, in the box (by default the whole canvas)."""
        x1 = self.w - 1 if x1 is None else x1
        y1 = self.h - 1 if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                if row[x] in mapping:
                    row[x] = mapping[row[x]]

    def sprite(self, x, y, rows, key=None, transparent=True, mirror=False):
        """Draws an ASCII sprite (characters mapped to colours by key,
        SPRITE_KEY by default); '.' and ' ' are left out unless
        transparent=False."""
        key = key or SPRITE_KEY
        for j, row in enumerate(rows):
            if mirror:
                row = row[::-1]
            for i, ch in enumerate(row):
                if ch in '. ' and transparent:
                    continue
                self.set(x + i, y + j, key[ch])

    # -- text -------------------------------------------------------------
    def text(self, s, x, y, c, font, scale=1, shadow=None):
        """Text in the picture font (font: {character: 8 rows of '#' and
        '.'}, 8 pixels a character, times scale).

        With a shadow colour, every lit pixel also casts one pixel (one
        scaled pixel) down and right, as the certificate's lettering does;
        as in the font's shadowed band, no shadow falls into the last column
        of a character's cell, which keeps wide letters apart."""
        for n, ch in enumerate(s):
            rows = font.get(ch, font['?'])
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

    # -- files ------------------------------------------------------------
    def save_png(self, path):
        """Four-colour indexed PNG (bit depth 2, the four palette entries)."""
        write_png(path, self.px, 2, PALETTE)

    def save_preview(self, path, scale=3):
        """Scaled-up copy for looking at (8-bit indexed PNG)."""
        write_png(path, enlarge(self.px, scale), 8, PALETTE)


def enlarge(rows, scale=3):
    """Rows of pixels made scale times as wide and as high (nearest
    neighbour); every row of the result is a list of its own."""
    out = []
    for row in rows:
        big = []
        for v in row:
            big.extend([v] * scale)
        for _ in range(scale):
            out.append(big[:])
    return out


def printout_dots(rows):
    """The printer's dots for rows of pixels, as the printout puts the
    screen on paper (drawn unrotated): each pixel two dots side by side, its
    high colour bit then its low one (1 a dot, 0 none), each row twice."""
    out = []
    for row in rows:
        line = []
        for v in row:
            line.extend([(v >> 1) & 1, v & 1])
        out.append(line)
        out.append(line[:])
    return out


def load_png(path):
    """A canvas of an indexed PNG (bit depth 1, 2, 4 or 8)."""
    w, h, rows = read_png(path)
    c = Canvas(w, h)
    c.px = rows
    return c


def grid(rows, width=None, key=None):
    """A canvas of ASCII rows (characters as in SPRITE_KEY)."""
    key = key or SPRITE_KEY
    width = width or max(len(r) for r in rows)
    c = Canvas(width, len(rows))
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            c.px[j][i] = key[ch]
    return c
