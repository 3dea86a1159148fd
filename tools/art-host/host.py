"""Old Zuber, the host: one parametric drawing of the character so that he
looks the same in every picture.

The figure is drawn in design units (about 150 units from the top of his cap
to the soles of his shoes, centre line u = 0) and placed with a scale and an
origin.  Parts are drawn back to front; each part is a layer that gets a
one-pixel black outline where it lies over other parts, so neighbouring parts
of the same colour stay apart and the character reads on any background.

His look: a red mechanic's cap with a brown badge, a round brown face with a
big nose and a bushy red moustache, bushy red brows and side hair, a red coat
with brown buttons and a green bow tie, green trousers and brown shoes.
"""

import math

from canvas import Canvas

BLACK, GREEN, RED, BROWN = 0, 1, 2, 3
INK = 4  # black inside a layer (drawn as colour 0, but part of the layer)


class Layer:
    def __init__(self, fig):
        self.fig = fig
        self.c = Canvas(fig.c.w, fig.c.h)

    # design units -> pixels
    def X(self, u):
        return self.fig.cx + u * self.fig.s

    def Y(self, v):
        return self.fig.top + v * self.fig.s

    def R(self, r, least=0.6):
        return max(r * self.fig.s, least)

    def ellipse(self, u, v, ru, rv, col, least=0.6):
        self.c.ellipse_at(self.X(u), self.Y(v), self.R(ru, least), self.R(rv, least), col)

    def ring(self, u, v, ru, rv, col):
        self.c.ellipse_at(self.X(u), self.Y(v), self.R(ru), self.R(rv), col, fill=False)

    def poly(self, pts, col):
        self.c.polygon([(self.X(u), self.Y(v)) for u, v in pts], col)

    def line(self, pts, col):
        p = [(int(round(self.X(u))), int(round(self.Y(v)))) for u, v in pts]
        self.c.polyline(p, col)

    def tube(self, pts, r, col, steps=None):
        """A thick stroke: discs of radius r (design units) along a polyline."""
        for (u0, v0), (u1, v1) in zip(pts, pts[1:]):
            n = steps or max(2, int(math.hypot(u1 - u0, v1 - v0) * self.fig.s))
            for k in range(n + 1):
                t = k / n
                self.ellipse(u0 + (u1 - u0) * t, v0 + (v1 - v0) * t, r, r, col)

    def px(self, u, v, col):
        self.c.set(int(round(self.X(u))), int(round(self.Y(v))), col)

    def clear_below(self, v):
        y = int(round(self.Y(v)))
        self.c.rect(0, y, self.c.w - 1, self.c.h - 1, 0)

    def done(self, outline=True):
        self.fig.compose(self.c, outline)


class Figure:
    """One drawing of the host.  s: pixels per design unit; (cx, top): where
    the centre line and the top of the design land in the canvas."""

    def __init__(self, w, h, s, cx, top):
        self.c = Canvas(w, h)
        self.s = s
        self.cx = cx
        self.top = top

    def layer(self):
        return Layer(self)

    def compose(self, part, outline):
        w, h = part.w, part.h
        src = part.px
        dst = self.c.px
        if outline:
            for y in range(h):
                row = src[y]
                for x in range(w):
                    if row[x] == 0 and (
                            (x > 0 and row[x - 1]) or (x + 1 < w and row[x + 1]) or
                            (y > 0 and src[y - 1][x]) or (y + 1 < h and src[y + 1][x])):
                        dst[y][x] = BLACK
                        self.solid[y][x] = True
        for y in range(h):
            row = src[y]
            for x in range(w):
                v = row[x]
                if v:
                    dst[y][x] = 0 if v == INK else v
                    self.solid[y][x] = True

    def begin(self):
        self.solid = [[False] * self.c.w for _ in range(self.c.h)]


# ---------------------------------------------------------------------------
# Parts.  Arms are given as lists of points from the shoulder to the wrist.
# ---------------------------------------------------------------------------

def legs(f):
    L = f.layer()
    L.poly([(-16, 114), (-2, 114), (-3, 140), (-15, 140)], GREEN)
    L.poly([(2, 114), (16, 114), (15, 140), (3, 140)], GREEN)
    L.done()
    L = f.layer()
    # crease lines
    L.line([(-9, 124), (-9, 138)], INK)
    L.line([(9, 124), (9, 138)], INK)
    L.done(outline=False)


def shoes(f):
    for side in (-1, 1):
        L = f.layer()
        L.ellipse(side * 12, 144, 11, 5.5, BROWN)
        L.clear_below(149.6)
        L.done()
        L = f.layer()
        L.line([(side * 4, 146.5), (side * 20, 146.5)], INK)
        L.done(outline=False)
        lace_hole(f, side)


def lace_hole(f, side):
    """The dark lace hole on a shoe: a block of whole pixels, five wide and
    three high at full size and smaller in proportion, so that it never
    breaks up into a cross the way a tiny ellipse does.  The right shoe's
    is the mirror image of the left's."""
    w = max(2, int(round(5 * f.s)))
    h = max(1, int(round(3 * f.s)))
    left = int(math.floor(f.cx - 15 * f.s - w / 2 + 0.5))
    if side > 0:
        left = 2 * int(f.cx) - (left + w - 1)
    y0 = int(math.floor(f.top + 142 * f.s - h / 2 + 0.5))
    for y in range(y0, y0 + h):
        for x in range(left, left + w):
            if 0 <= x < f.c.w and 0 <= y < f.c.h:
                f.c.px[y][x] = BLACK


def coat(f, pencil=True):
    L = f.layer()
    L.poly([(-22, 53), (22, 53), (30, 61), (33, 76), (35, 98), (33, 121),
            (-33, 121), (-35, 98), (-33, 76), (-30, 61)], RED)
    L.done()
    L = f.layer()
    # shirt front and lapels
    L.poly([(-9, 53), (9, 53), (0, 70)], BROWN)
    L.done()
    L = f.layer()
    L.line([(-10, 53), (0, 72), (10, 53)], INK)
    L.line([(0, 72), (0, 120)], INK)
    L.line([(-10, 53), (-14, 64), (-6, 64)], INK)
    L.line([(10, 53), (14, 64), (6, 64)], INK)
    for v in (80, 93, 106):
        L.ellipse(4, v, 1.6, 1.6, BROWN, least=1.0)
    # pockets
    L.line([(-28, 96), (-14, 96)], INK)
    L.line([(-28, 97), (-14, 97)], INK)
    L.line([(14, 96), (28, 96)], INK)
    L.line([(14, 97), (28, 97)], INK)
    # hem shadow
    L.line([(-33, 118), (-1, 118)], INK)
    L.line([(1, 118), (33, 118)], INK)
    L.done(outline=False)
    if pencil:
        L = f.layer()
        L.poly([(19, 84), (22, 84), (22, 95), (19, 95)], GREEN)
        L.done()
        L = f.layer()
        L.poly([(19.2, 84), (21.8, 84), (20.5, 80.5)], BROWN)
        L.done()


def bow_tie(f):
    L = f.layer()
    L.poly([(-9, 52), (0, 56), (-9, 61)], GREEN)
    L.poly([(9, 52), (0, 56), (9, 61)], GREEN)
    L.done()
    L = f.layer()
    L.ellipse(0, 56.5, 2.2, 2.2, GREEN, least=1.0)
    L.done()


def arm(f, pts, hand='open', r=6.5):
    L = f.layer()
    L.tube(pts, r, RED)
    L.done()
    wu, wv = pts[-1]
    pu, pv = pts[-2]
    d = math.hypot(wu - pu, wv - pv) or 1
    du, dv = (wu - pu) / d, (wv - pv) / d
    hu, hv = wu + du * 5, wv + dv * 5
    if hand == 'none':
        return
    L = f.layer()
    if hand == 'fist_thumb':
        L.ellipse(hu, hv, 6, 5.5, BROWN)
        L.poly([(hu - 2, hv - 4), (hu + 2, hv - 4), (hu + 2, hv - 13), (hu - 2, hv - 13)], BROWN)
        L.ellipse(hu, hv - 13, 2, 2, BROWN)
        L.done()
        L = f.layer()
        for k in (-2, 1, 4):
            L.line([(hu - 5, hv + k), (hu + 1, hv + k)], INK)
        L.done(outline=False)
        return
    if hand == 'point':
        L.ellipse(hu - du * 1, hv - dv * 1, 5.5, 5, BROWN)
        L.tube([(hu, hv - 1.5), (hu + du * 11, hv + dv * 11 - 1.5)], 1.6, BROWN)
        L.done()
        L = f.layer()
        L.line([(hu - 4 * du - 3 * dv, hv + 2), (hu + 2 * du, hv + 2)], INK)
        L.done(outline=False)
        return
    L.ellipse(hu, hv, 6, 6, BROWN)
    L.done()
    L = f.layer()
    if hand == 'open':
        # fingers: three short creases along the hand
        for k in (-2.5, 0, 2.5):
            L.line([(hu + k - du * 1 + dv * 0, hv + 1 + dv * 2), (hu + k + du * 2, hv + 4 + dv * 2)], INK)
    elif hand == 'grip':
        for k in (-2, 1):
            L.line([(hu - 5, hv + k), (hu + 5, hv + k)], INK)
    L.done(outline=False)


def head(f, cap=True, eyes='open', raised_brow=False, mouth='smile', ears=True):
    """The head, its centre at design (0, 36).  raised_brow arches the brow
    over his left eye (on the right of the picture) from the same two ends."""
    if ears:
        for side in (-1, 1):
            L = f.layer()
            L.ellipse(side * 19, 36, 4, 6, BROWN)
            L.done()
            L = f.layer()
            L.line([(side * 20, 33), (side * 19, 38)], INK)
            L.done(outline=False)
    L = f.layer()
    L.ellipse(0, 36.5, 19, 20.5, BROWN)
    L.done()
    # without the cap the bald dome shows, with a shine and a fringe of hair
    if not cap:
        for side in (-1, 1):
            L = f.layer()
            L.ellipse(side * 17.5, 28, 2.2, 4, RED)
            L.done()
        L = f.layer()
        L.line([(-9, 21), (-6, 19.5), (-3, 19.5)], INK)
        L.done(outline=False)
    # brows: short arcs (left out when small, where they would touch the eyes)
    for side in ((-1, 1) if f.s >= 0.95 else ()):
        L = f.layer()
        if raised_brow and side == 1:
            L.line([(3.5, 24.8), (4.5, 21.4), (6.5, 20.2), (8.5, 20.2), (10.5, 24.8)], INK)
        else:
            L.line([(side * 3.5, 24.8), (side * 5, 23.4), (side * 9, 23.4), (side * 10.5, 24.8)], INK)
        L.done(outline=False)
    # eyes
    for side in (-1, 1):
        L = f.layer()
        if eyes == 'closed':
            L.line([(side * 7.3 - 2.2, 29), (side * 7.3 - 1, 30.5), (side * 7.3 + 1, 30.5), (side * 7.3 + 2.2, 29)], INK)
        else:
            L.ellipse(side * 7.3, 30, 2.3, 3, INK, least=1.0)
            if f.s >= 0.95:
                L.px(side * 7.3 + 0.6, 28.8, BROWN)
        L.done(outline=False)
    # nose
    L = f.layer()
    if f.s >= 0.95:
        L.ellipse(0, 37, 5.3, 4.4, BROWN)
    else:
        L.ellipse(0, 37, 4.4, 4.2, BROWN)
    L.done()
    # moustache
    L = f.layer()
    L.ellipse(-6, 43.2, 6.5, 3, RED)
    L.ellipse(6, 43.2, 6.5, 3, RED)
    L.ellipse(-11.5, 45, 2.5, 2, RED)
    L.ellipse(11.5, 45, 2.5, 2, RED)
    L.done()
    L = f.layer()
    L.line([(0, 41), (0, 44.5)], INK)
    L.done(outline=False)
    # mouth
    L = f.layer()
    if mouth == 'smile':
        L.line([(-6, 48.5), (-3, 50.5), (3, 50.5), (6, 48.5)], INK)
    elif mouth == 'open':
        L.ellipse(0, 50.5, 4, 2.3, INK, least=1.0)
        L.ellipse(0, 51.6, 2.2, 1, RED, least=0.6)
    L.line([(-2.5, 53.5), (2.5, 53.5)], INK)  # chin
    L.done(outline=False)
    if cap:
        draw_cap(f, 0, 0)


def draw_cap(f, du, dv, held=False):
    """The mechanic's cap; (du, dv) shifts it (for a cap held in the hand)."""
    L = f.layer()
    L.ellipse(du, dv + 14, 21, 13, RED)
    L.clear_below(dv + 18.4)
    L.rect_u = None
    L.poly([(du - 21, dv + 13), (du + 21, dv + 13), (du + 20.5, dv + 18.5), (du - 20.5, dv + 18.5)], RED)
    L.done()
    L = f.layer()
    L.ellipse(du, dv + 18.5, 18, 2.6, RED)
    L.done()
    L = f.layer()
    L.ellipse(du, dv + 8, 4.5, 3.6, BROWN, least=1.0)        # badge
    L.ellipse(du, dv + 1.2, 2.2, 1.4, GREEN, least=1.0)       # button
    L.line([(du - 2, dv + 6.8), (du + 2, dv + 6.8), (du - 2, dv + 9.4), (du + 2, dv + 9.4)], INK)
    L.done(outline=False)


def zub(w, h, s, cx, top, arms, hands=('open', 'open'), cap=True,
        eyes='open', mouth='smile', extra=None, legs_shown=True, pencil=True):
    """Draws the whole host.  arms: (screen-left arm points, screen-right arm
    points); each arm is drawn in front of the coat unless given as ('behind', pts)."""
    f = Figure(w, h, s, cx, top)
    f.begin()
    if legs_shown:
        legs(f)
        shoes(f)
    for a, hd in zip(arms, hands):
        if a and a[0] == 'behind':
            arm(f, a[1], hd)
    coat(f, pencil=pencil)
    bow_tie(f)
    head(f, cap=cap, eyes=eyes, mouth=mouth)
    for a, hd in zip(arms, hands):
        if a and a[0] != 'behind':
            arm(f, a, hd)
    if extra:
        extra(f)
    return f


# Arm positions (design units, screen-left arm has negative u).
ARM_DOWN_L = [(-27, 60), (-34, 80), (-37, 98)]
ARM_DOWN_R = [(27, 60), (34, 80), (37, 98)]


def silhouette(f):
    """Mask of the figure: 0 on the figure (its outline included), 3 elsewhere;
    enclosed gaps count as figure so that nothing shows through him."""
    w, h = f.c.w, f.c.h
    m = Canvas(w, h, 3)
    outside = [[False] * w for _ in range(h)]
    stack = [(x, y) for x in range(w) for y in (0, h - 1)] + [(x, y) for y in range(h) for x in (0, w - 1)]
    while stack:
        x, y = stack.pop()
        if not (0 <= x < w and 0 <= y < h) or outside[y][x] or f.solid[y][x]:
            continue
        outside[y][x] = True
        stack.extend(((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))
    for y in range(h):
        for x in range(w):
            if not outside[y][x]:
                m.px[y][x] = 0
    return m
