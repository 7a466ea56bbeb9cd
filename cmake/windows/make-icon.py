#!/usr/bin/env python3
"""Draws each program's icon, a floppy disk with the program's badge, and
writes it as PROGRAM.ico (d88cut.ico, d88info.ico).

    python3 cmake/windows/make-icon.py cmake/windows/d88cut.ico
    python3 cmake/windows/make-icon.py --check cmake/windows/d88info.ico

The program is the file's name without .ico. The badges tell the two apart
at every size, by colour first (a 16-pixel icon shows little more) and by
their mark: d88cut an orange disc with scissors (it cuts files out of the
disk), d88info a green one with an "i" (it shows what the disk holds).
The disk is described once, in units of a 48-pixel grid, and drawn at
every size the icon holds: 16, 32 and 48 pixels as 32-bit bitmaps (each
edge moved to the nearest whole pixel, so that the small images stay
sharp), and 256 pixels as a PNG image, as Explorer's large views and
high-DPI screens take it. Each pixel is the average of 4 x 4 samples.
With --check, the file's images must hold exactly the pixels drawn here
(the PNG is compared decoded: its compressed bytes may differ with zlib).
"""

import math
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)
SAMPLES = 4

OUTLINE = (0x1B, 0x30, 0x52)
BODY = (0x2B, 0x4C, 0x7E)
SHUTTER = (0xC8, 0xCD, 0xD4)
SHUTTER_EDGE = (0x79, 0x8C, 0xA9)
SHUTTER_SHADOW = (0x52, 0x6C, 0x93)
SLOT_RIM = (0x5D, 0x62, 0x69)
SLOT = (0x3A, 0x3F, 0x46)
LABEL = (0xF4, 0xF1, 0xE6)
LABEL_EDGE = (0x5D, 0x75, 0x98)
LABEL_LINE = (0x9A, 0xA7, 0xBD)
BADGE_EDGE = (0xFF, 0xFF, 0xFF)
MARK = (0xFF, 0xFF, 0xFF)

# Each program's badge: its disc's colour and its mark.
BADGES = {
    'd88cut': ((0xD9, 0x5F, 0x0E), 'scissors'),
    'd88info': ((0x1E, 0x84, 0x49), 'info'),
}


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ring(cx, cy, outer, inner):
    return lambda x, y: inner ** 2 < (x - cx) ** 2 + (y - cy) ** 2 <= outer ** 2


def stroke(x0, y0, x1, y1, width):
    """A straight stroke from (x0, y0) to (x1, y1), width units wide."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2

    return inside


def badge(program):
    """The program's badge over the disk's lower right: a disc edged in
    white, and its mark in white."""
    colour, mark = BADGES[program]
    parts = [(disc(35, 35, 12.5), BADGE_EDGE), (disc(35, 35, 11), colour)]
    if mark == 'scissors':
        # Two blades crossing, their rings below.
        parts += [
            (stroke(31.5, 37, 39.5, 26, 2.6), MARK),
            (stroke(38.5, 37, 30.5, 26, 2.6), MARK),
            (ring(30.5, 40, 3.2, 1.6), MARK),
            (ring(39.5, 40, 3.2, 1.6), MARK),
        ]
    else:
        parts += [
            (disc(35, 28.5, 2.2), MARK),
            (lambda x, y: 33 <= x < 37 and 32 <= y < 42, MARK),
        ]
    return parts


def disk_shape(inset):
    """The disk's outline, inset by that many units: a square from 3 to 45
    with its lower corners and top-left corner rounded and its top-right
    corner cut off."""
    left, top, right, bottom = 3 + inset, 3 + inset, 45 - inset, 45 - inset
    radius = max(2.5 - inset, 0.5)
    # The cut corner's edge runs from (39, 3) to (45, 9), moved in as well.
    cut = 36 - inset * 2 ** 0.5

    def inside(x, y):
        if not (left <= x < right and top <= y < bottom):
            return False
        if x - y > cut:
            return False
        for cx, cy in ((left + radius, top + radius), (left + radius, bottom - radius),
                       (right - radius, bottom - radius)):
            if (x < left + radius if cx < 24 else x > right - radius) and \
               (y < top + radius if cy < 24 else y > bottom - radius):
                return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        return True

    return inside


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def layers(snap, pixel, program):
    """The disk's parts from the bottom up: (shape, colour), each shape a
    test of a point in grid units. snap moves an edge to the grid of the
    size being drawn, whose pixel is that many units wide where it snaps
    (0 where it does not)."""
    def box(left, top, right, bottom):
        return rect(snap(left), snap(top), snap(right), snap(bottom))

    def line(top, bottom, above):
        # A line of the label stays at least a pixel high, and a pixel
        # below the one above it (whose bottom is above).
        top = max(snap(top), above + pixel)
        return top, max(snap(bottom), top + pixel)

    body = disk_shape(0)
    parts = [
        (body, OUTLINE),
        (disk_shape(snap(5) - 3), BODY),
        (box(12, 3, 34, 18), SHUTTER_SHADOW),
        (box(12, 3, 34, 17), SHUTTER_EDGE),
        (box(13, 3, 33, 17), SHUTTER),
        (box(24, 5, 29, 15), SLOT_RIM),
        (box(25, 6, 29, 14), SLOT),
    ]
    label_edge = box(8, 24, 40, 46)
    label = box(9, 24, 39, 46)
    parts.append((lambda x, y: body(x, y) and label_edge(x, y), LABEL_EDGE))
    parts.append((lambda x, y: body(x, y) and label(x, y), LABEL))
    above = 0
    for top in (29.0, 33.5, 38.0):
        top, above = line(top, top + 1.5, above)
        parts.append((rect(snap(11), top, snap(37), above), LABEL_LINE))
    return parts + badge(program)


def draw(size, program):
    """The image at size pixels: rows from the top, each pixel (r, g, b, a)."""
    scale = size / 48
    if size <= 48:
        def snap(v):
            return math.floor(v * scale + 0.5) / scale
        pixel = 1 / scale
    else:
        def snap(v):
            return v
        pixel = 0
    parts = layers(snap, pixel, program)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                y = (py + (sy + 0.5) / SAMPLES) / scale
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / scale
                    colour = None
                    for shape, paint in parts:
                        if shape(x, y):
                            colour = paint
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(t / covered) for t in total) +
                           (round(255 * covered / SAMPLES ** 2),))
        rows.append(row)
    return rows


def bitmap(rows):
    """A 32-bit icon bitmap: the header, the pixels bottom-up as BGRA, and
    an AND mask of nothing (the alpha decides)."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask = bytes(((size + 31) // 32) * 4 * size)
    return header + pixels + mask


def png(rows):
    size = len(rows)
    raw = b''.join(b'\0' + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(images):
    """The .ico file: its directory, then each image."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size == 256 else size
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data in images)


def encoded(size, rows):
    return png(rows) if size == 256 else bitmap(rows)


def pixels_of(data):
    """What an image of the icon holds, for comparing: a bitmap as it is,
    a PNG by its decoded rows."""
    if not data.startswith(b'\x89PNG'):
        return data
    at, raw = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT':
            raw += data[at + 8:at + 8 + length]
        at += 12 + length
    return zlib.decompress(raw)


def images_in(path):
    with open(path, 'rb') as file:
        data = file.read()
    _, _, count = struct.unpack('<HHH', data[:6])
    found = []
    for i in range(count):
        side, _, _, _, _, _, length, offset = struct.unpack('<BBBBHHII', data[6 + 16 * i:22 + 16 * i])
        found.append((side or 256, data[offset:offset + length]))
    return found


def main(args):
    check = args[:1] == ['--check']
    if check:
        args = args[1:]
    program = args[0].replace('\\', '/').rsplit('/', 1)[-1][:-len('.ico')] if len(args) == 1 else ''
    if len(args) != 1 or not args[0].endswith('.ico') or program not in BADGES:
        sys.stderr.write(__doc__)
        return 2
    images = [(size, encoded(size, draw(size, program))) for size in SIZES]
    if not check:
        with open(args[0], 'wb') as file:
            file.write(icon(images))
        return 0
    found = images_in(args[0])
    same = [size for size, _ in found] == list(SIZES) and all(
        pixels_of(a) == pixels_of(b) for (_, a), (_, b) in zip(found, images))
    if not same:
        sys.stderr.write(args[0] + ' is not what make-icon.py draws: run it again\n')
    return 0 if same else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
