#!/usr/bin/env python3
"""Draws Zub's application icon from the host's face in the artwork.

  python3 tools/desktop/make_icons.py [--check] [--out DIR]

The head is cut from the host's figures in the artwork (see BIG_FACE and
SMALL_FACE), the black around it made transparent, and scaled with
nearest-neighbour sampling to each size of the hicolor icon theme, the
pixels drawn 1.2 times as tall as wide as on the 4:3 screen.  The scalable
icon is an SVG of the big head's pixel grid, one rectangle for each run of
equal pixels in a row.

The icons are kept in dist/icons/ beside the other desktop files, so that a
build needs no Python; run this after the figure changes.  --check draws
into a temporary folder and fails when dist/icons/ differs from it.
"""

import argparse
import filecmp
import os
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'pyart'))
from cgapng import PALETTE, chunks, encode, read_png  # noqa: E402

ICON_NAME = 'io.github.oldzuber.Zub'
SIZES = (16, 32, 48, 64, 128, 256)
# Where the face is cut: a picture, the figure in it (x, y, width, height in
# pixels) and the box around the head inside the figure.  The big figure of
# the intro gives the larger icons; below 48 pixels its features would fall
# between the samples, so the small icons take the head of the activity's
# pose, drawn at that size.
BIG_FACE = ('pictures/zub_shp1.png', (0, 0, 104, 152), (36, 0, 58, 58))
SMALL_FACE = ('kit/pose_left_a.png', (0, 0, 46, 51), (7, 0, 23, 17))
SMALL_SIZES = (16, 32)
PIXEL_ASPECT = 1.2  # a 320x200 screen shown at 4:3
TRANSPARENT = -1


def cut_face(where):
    """The head as rows of palette indices, TRANSPARENT for the background."""
    source, (fx, fy, fw, fh), (hx, hy, hw, hh) = where
    _, _, picture = read_png(os.path.join(ROOT, 'assets', source))
    assert hx + hw <= fw and hy + hh <= fh, 'the head box lies outside the figure'
    face = [[picture[fy + hy + y][fx + hx + x] for x in range(hw)] for y in range(hh)]
    # Black that reaches the edge of the box is background; black inside
    # the head (the eyes, the band under the cap) stays.
    clear_black_from(face, [(x, y) for y in range(hh) for x in (0, hw - 1)]
                     + [(x, y) for x in range(hw) for y in (0, hh - 1)])
    # The coloured parts: the largest is the face; the others are kept
    # (the cap, the ears) unless the bottom edge cuts them (the collar).
    parts = coloured_parts(face)
    sizes = {}
    for row in parts:
        for label in row:
            sizes[label] = sizes.get(label, 0) + 1
    sizes.pop(0, None)
    keep = (set(sizes) - set(parts[-1])) | {max(sizes, key=sizes.get)}
    dropped = [(x, y) for y in range(hh) for x in range(hw) if parts[y][x] and parts[y][x] not in keep]
    for x, y in dropped:
        face[y][x] = TRANSPARENT
    # Black that only lay between the collar and the face goes with it.
    clear_black_from(face, [(x + dx, y + dy) for x, y in dropped for dx, dy in NEIGHBOURS])
    # The whole head must lie in its box: nothing of it on the top and side
    # edges (the bottom edge may cut the neck).
    edges = face[0] + [row[0] for row in face] + [row[-1] for row in face]
    if any(v != TRANSPARENT for v in edges):
        sys.exit('make_icons: the head box %r cuts through the head in assets/%s; move it'
                 % ((hx, hy, hw, hh), source))
    return trim(face)


NEIGHBOURS = ((1, 0), (-1, 0), (0, 1), (0, -1))


def clear_black_from(face, starts):
    """Makes transparent the black pixels connected to the starting points."""
    h, w = len(face), len(face[0])
    stack = list(starts)
    while stack:
        x, y = stack.pop()
        if 0 <= x < w and 0 <= y < h and face[y][x] == 0:
            face[y][x] = TRANSPARENT
            stack.extend((x + dx, y + dy) for dx, dy in NEIGHBOURS)


def coloured_parts(face):
    """Labels the connected runs of coloured (not black, not transparent)
    pixels 1, 2, ...; 0 elsewhere."""
    h, w = len(face), len(face[0])
    parts = [[0] * w for _ in range(h)]
    label = 0
    for y0 in range(h):
        for x0 in range(w):
            if face[y0][x0] in (0, TRANSPARENT) or parts[y0][x0]:
                continue
            label += 1
            parts[y0][x0] = label
            stack = [(x0, y0)]
            while stack:
                x, y = stack.pop()
                for dx, dy in NEIGHBOURS:
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < w and 0 <= ny < h and face[ny][nx] not in (0, TRANSPARENT) \
                            and not parts[ny][nx]:
                        parts[ny][nx] = label
                        stack.append((nx, ny))
    return parts


def trim(face):
    """Drops the transparent rows and columns around the drawing."""
    rows = [y for y, row in enumerate(face) if any(v != TRANSPARENT for v in row)]
    cols = [x for x in range(len(face[0])) if any(row[x] != TRANSPARENT for row in face)]
    return [row[cols[0]:cols[-1] + 1] for row in face[rows[0]:rows[-1] + 1]]


def scaled(face, size):
    """The face centred in a size x size square, nearest-neighbour."""
    h, w = len(face), len(face[0])
    scale = size / max(w, h * PIXEL_ASPECT)
    out_w, out_h = round(w * scale), round(h * PIXEL_ASPECT * scale)
    left, top = (size - out_w) // 2, (size - out_h) // 2
    icon = [[TRANSPARENT] * size for _ in range(size)]
    for y in range(out_h):
        sy = min(h - 1, int((y + 0.5) * h / out_h))
        for x in range(out_w):
            sx = min(w - 1, int((x + 0.5) * w / out_w))
            icon[top + y][left + x] = face[sy][sx]
    return icon


def png_bytes(pixels):
    """An 8-bit indexed PNG: the four screen colours and a transparent entry."""
    return encode([[4 if v == TRANSPARENT else v for v in row] for row in pixels], 8,
                  PALETTE + [(0, 0, 0)], transparency=[255, 255, 255, 255, 0])


def svg_text(face):
    """The face as an SVG, one rectangle per run of one colour in a row."""
    h, w = len(face), len(face[0])
    side = max(w, h * PIXEL_ASPECT)
    left, top = (side - w) / 2, (side - h * PIXEL_ASPECT) / 2
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 %g %g" shape-rendering="crispEdges">' % (side, side),
             '<g transform="translate(%g %g) scale(1 %g)">' % (left, top, PIXEL_ASPECT)]
    for y, row in enumerate(face):
        x = 0
        while x < w:
            end = x
            while end < w and row[end] == row[x]:
                end += 1
            if row[x] != TRANSPARENT:
                lines.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((x, y, end - x) + PALETTE[row[x]]))
            x = end
    lines += ['</g>', '</svg>', '']
    return '\n'.join(lines)


def draw(out_dir):
    big, small = cut_face(BIG_FACE), cut_face(SMALL_FACE)
    written = []
    for size in SIZES:
        path = os.path.join(out_dir, 'hicolor', '%dx%d' % (size, size), 'apps', ICON_NAME + '.png')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(png_bytes(scaled(small if size in SMALL_SIZES else big, size)))
        written.append(path)
    path = os.path.join(out_dir, 'hicolor', 'scalable', 'apps', ICON_NAME + '.svg')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(svg_text(big))
    written.append(path)
    return [os.path.relpath(p, out_dir) for p in written]


def same_icon(drawn, kept):
    """Whether two icon files show the same; PNG files are compared by their
    pixels, since another zlib may pack the same pixels differently."""
    if not os.path.exists(kept):
        return False
    if not drawn.endswith('.png'):
        return filecmp.cmp(drawn, kept, shallow=False)
    return png_content(drawn) == png_content(kept)


def png_content(path):
    """The chunks of a PNG file with the image data unpacked."""
    with open(path, 'rb') as f:
        data = f.read()
    others, idat = [], b''
    for kind, body in chunks(data):
        if kind == b'IDAT':
            idat += body
        else:
            others.append((kind, body))
    return data[:8], others, zlib.decompress(idat) if idat else b''


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(ROOT, 'dist', 'icons'),
                        help='folder for the hicolor tree (default dist/icons)')
    parser.add_argument('--check', action='store_true',
                        help='fail when the icons in --out are not what the artwork gives')
    args = parser.parse_args()
    if not args.check:
        for name in draw(args.out):
            print(os.path.join(args.out, name))
        return 0
    with tempfile.TemporaryDirectory() as fresh:
        stale = [name for name in draw(fresh)
                 if not same_icon(os.path.join(fresh, name), os.path.join(args.out, name))]
    if stale:
        print('make_icons: these icons differ from the artwork; run python3 tools/desktop/make_icons.py:')
        for name in stale:
            print('  ' + os.path.join(args.out, name))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
