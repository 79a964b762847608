#!/usr/bin/env python3
# Writes the ink meter's warning marks into inkmarks/: a yellow warning triangle
# (ink nearly empty) and a red "no ink" disc, each in four sizes, each with its
# mask (black where the mark is, white around it). The meter whitens the mask's
# black part, then ANDs the image over it, so the image is white outside the mark.
# Run once; the bitmaps are checked in. IDs: InkMarkIds.h.
import math
import os
import struct

SIZES = [32, 24, 16, 12]          # variant k = 0 (largest) to 3
NEAR_END_BASE, END_BASE = 15000, 15001
# The same marks drawn for 144 and 192 DPI, their IDs the 96-DPI IDs plus an
# offset (ArtDpiIds.h): (dpi, ID offset).
ART_DPIS = ((96, 0), (144, 20000), (192, 40000))
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
AMBER, AMBER_EDGE = (255, 200, 0), (130, 85, 0)
RED, RED_EDGE = (210, 30, 30), (110, 0, 0)


def write_bmp(path, n, pixel):
    row_bytes = (n * 3 + 3) & ~3
    rows = []
    for y in range(n - 1, -1, -1):  # bottom-up
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(n)))
        rows.append(row + b"\0" * (row_bytes - n * 3))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, n, n, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + bits)


def triangle(n):
    # Apex at the top centre, base along the bottom; distances in pixels.
    top, bottom, left, right = 0.5, n - 1.0, 0.5, n - 1.0
    apex = ((left + right) / 2, top)
    corners = [apex, (right, bottom), (left, bottom)]

    def edge_distance(px, py):
        d = []
        for i in range(3):
            (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % 3]
            nx, ny = y0 - y1, x1 - x0  # inward: the corners run clockwise on screen
            length = math.hypot(nx, ny)
            d.append(((px - x0) * nx + (py - y0) * ny) / length)
        return min(d)

    stroke = max(1.0, n / 16)
    bar_w = max(0.5, n / 22)  # half the width of the "!"

    def shape(x, y):
        cx, cy = x + 0.5, y + 0.5
        d = edge_distance(cx, cy)
        if d < -0.25:
            return None
        if d < stroke:
            return AMBER_EDGE
        mid = (left + right) / 2
        if abs(cx - mid) <= bar_w and n * 0.36 <= cy <= n * 0.70:
            return BLACK
        if abs(cx - mid) <= bar_w and n * 0.78 <= cy <= n * 0.78 + 2 * bar_w + 0.5:
            return BLACK
        return AMBER

    return shape


def disc(n):
    c = (n - 1) / 2
    radius = n / 2 - 0.25
    stroke = max(1.0, n / 16)
    bar_h = max(1.0, n / 10)

    def shape(x, y):
        d = math.hypot(x - c, y - c)
        if d > radius:
            return None
        if d > radius - stroke:
            return RED_EDGE
        if abs(y - c) <= bar_h and abs(x - c) <= radius * 0.6:
            return WHITE
        return RED

    return shape


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "inkmarks")
    os.makedirs(out, exist_ok=True)
    for dpi, offset in ART_DPIS:
        for base, make in ((NEAR_END_BASE, triangle), (END_BASE, disc)):
            write_marks(out, base + offset, make, [(n * dpi + 48) // 96 for n in SIZES])


def write_marks(out, base, make, sizes):
    """One mark in its four sizes, each image with its mask two IDs above it."""
    for k, n in enumerate(sizes):
        shape = make(n)
        image_id = base + 4 * k
        write_bmp(os.path.join(out, "mark%d.bmp" % image_id), n,
                  lambda x, y: shape(x, y) or WHITE)
        write_bmp(os.path.join(out, "mark%d.bmp" % (image_id + 2)), n,
                  lambda x, y: WHITE if shape(x, y) is None else BLACK)


main()
