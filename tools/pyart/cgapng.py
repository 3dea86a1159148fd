"""Indexed PNG files for the art tools (Python standard library only).

The artwork is kept as indexed PNG files in the four colours of CGA palette 0
(PALETTE: 0 black, 1 green, 2 red, 3 brown); the tools also write 8-bit
indexed views of it (enlargements, contact sheets, icons) with palettes of
their own.  Pictures are handled as rows of palette indices.

- encode / write_png: rows to an indexed PNG of bit depth 1, 2, 4 or 8, every
  row stored unfiltered, the image data packed at the given zlib level, with
  an optional tRNS chunk.  The same rows always give the same bytes, so the
  generated assets stay identical from one run to the next.
- read_png: any non-interlaced indexed PNG (every filter type) back to rows.
- chunks: the chunks of a PNG file, for tools that compare or inspect them.
"""

import struct
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'

PALETTE = [(0x00, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x00, 0x00), (0xAA, 0x55, 0x00)]


def _chunk(kind, body):
    return (struct.pack('>I', len(body)) + kind + body
            + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))


def scanlines(rows, depth):
    """The image data before compression: each row led by filter type 0,
    its pixels packed most significant bits first, the last byte of a row
    padded with zero bits."""
    width = len(rows[0]) if rows else 0
    raw = bytearray()
    if depth == 8:
        for row in rows:
            raw.append(0)
            raw.extend(row)
        return bytes(raw)
    per, mask = 8 // depth, (1 << depth) - 1
    for row in rows:
        raw.append(0)
        for i in range(0, width, per):
            b = 0
            for k in range(per):
                v = row[i + k] if i + k < width else 0
                b |= (v & mask) << (8 - depth * (k + 1))
            raw.append(b)
    return bytes(raw)


def encode(rows, depth, palette, transparency=None, level=9):
    """An indexed PNG of the rows (lists of palette indices) as bytes;
    transparency: the tRNS chunk's alpha values, if any."""
    height, width = len(rows), len(rows[0])
    out = SIGNATURE
    out += _chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, 3, 0, 0, 0))
    out += _chunk(b'PLTE', bytes(v for rgb in palette for v in rgb))
    if transparency is not None:
        out += _chunk(b'tRNS', bytes(transparency))
    out += _chunk(b'IDAT', zlib.compress(scanlines(rows, depth), level))
    out += _chunk(b'IEND', b'')
    return out


def write_png(path, rows, depth, palette, transparency=None, level=9):
    with open(path, 'wb') as f:
        f.write(encode(rows, depth, palette, transparency, level))


def chunks(data):
    """(kind, body) of each chunk of the PNG file held in data, in order."""
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        (n,) = struct.unpack('>I', data[pos:pos + 4])
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n


def read_png(path):
    """(width, height, rows of palette indices) of an indexed PNG of bit
    depth 1, 2, 4 or 8, not interlaced."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise ValueError(path + ': not a PNG file')
    hdr, idat = None, b''
    for kind, body in chunks(data):
        if kind == b'IHDR':
            hdr = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
    if hdr is None:
        raise ValueError(path + ': no IHDR chunk')
    w, h, depth, ctype, _, _, interlace = hdr
    if ctype != 3 or interlace:
        raise ValueError(path + ': must be an indexed, non-interlaced PNG')
    raw = zlib.decompress(idat)
    stride = (w * depth + 7) // 8
    per, mask = 8 // depth, (1 << depth) - 1
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(h):
        ft, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        if ft > 4:
            raise ValueError('%s: unknown filter type %d' % (path, ft))
        # Undo the row's filter; an indexed pixel is at most one byte, so
        # the byte "to the left" is the previous one.
        for i in range(stride):
            a = line[i - 1] if i else 0
            b = prev[i]
            c = prev[i - 1] if i else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append([(line[x // per] >> (8 - depth * (x % per + 1))) & mask for x in range(w)])
    return w, h, rows
