#!/usr/bin/env python3
"""Draws Blokkit's three place-value blocks into assets/blokkit/.

  python3 tools/art-blocks/draw_blocks.py [output-dir]

  unit_cube.png     6 x 6    one unit
  ten_rod.png       6 x 51   ten units joined in a column
  hundred_flat.png  51 x 51  ten rods joined side by side

The size lets Blokkit lay out every part a column adds up to beside its
board: up to 18 cubes, or up to 19 rods in two rows, and a flat that stays
clear of the host at the left of the board.

Every block is a green face in a brown frame.  Joined blocks keep the cells
of the units they are made of, 4 x 4 pixels of face each, but the lines
between the cells are red grooves instead of brown frames: ten units stacked
so that their frames overlap look like ten separate cubes, and turn into one
rod when the rod is put in their place.  The rule checks of the build
(tools/blokkit-images) refuse a drawing that breaks this.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'pyart'))
from canvas import Canvas  # noqa: E402

GREEN, RED, BROWN = 1, 2, 3
CELL = 5          # a cell and one of its frame lines
CELLS = 10        # cells of a rod, rods of a flat


def face(c, x0, y0):
    """One unit's 4 x 4 face, green with a brown glint at its top left."""
    c.rect(x0, y0, x0 + CELL - 2, y0 + CELL - 2, GREEN)
    c.set(x0, y0, BROWN)


def block(across, down):
    """A block of across x down cells: brown frame, red grooves, green faces."""
    w = across * CELL + 1
    h = down * CELL + 1
    c = Canvas(w, h, RED)
    for i in range(across):
        for k in range(down):
            face(c, i * CELL + 1, k * CELL + 1)
    c.frame(0, 0, w - 1, h - 1, BROWN)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..', 'assets', 'blokkit')
    os.makedirs(out, exist_ok=True)
    block(1, 1).save_png(os.path.join(out, 'unit_cube.png'))
    block(1, CELLS).save_png(os.path.join(out, 'ten_rod.png'))
    block(CELLS, CELLS).save_png(os.path.join(out, 'hundred_flat.png'))


if __name__ == '__main__':
    main()
