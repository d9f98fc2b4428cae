#!/usr/bin/env python3
"""Draws the hollowing button's images (Image/hollow.png and Image/hollowcolor.png): a cube seen
from the front with a wall around an empty inside and a drain hole through its floor. Pure
Python, no imaging library."""
import struct
import sys
import zlib

SIZE = 48
SAMPLES = 4


def inside(x, y):
    """True where the drawing is filled, in a 1 x 1 square, y down."""
    outer = 0.16 <= x <= 0.84 and 0.16 <= y <= 0.84
    cavity = 0.30 <= x <= 0.70 and 0.30 <= y <= 0.70
    hole = 0.44 <= x <= 0.56 and y >= 0.69
    return outer and not cavity and not hole


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    chunk = lambda tag, data: (struct.pack(">I", len(data)) + tag + data +
                               struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def draw(colour):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = sum(inside((px + (i + 0.5) / SAMPLES) / SIZE, (py + (j + 0.5) / SAMPLES) / SIZE)
                       for i in range(SAMPLES) for j in range(SAMPLES))
            row += [colour[0], colour[1], colour[2], round(255 * hits / SAMPLES ** 2)]
        rows.append(row)
    return png(rows)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "Image"
    with open(folder + "/hollow.png", "wb") as f:
        f.write(draw((0x6b, 0x72, 0x80)))
    with open(folder + "/hollowcolor.png", "wb") as f:
        f.write(draw((0x1e, 0x88, 0xe5)))
