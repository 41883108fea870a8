#!/usr/bin/env python3
"""Writes the symbols of manholes and grates as small 24-bit bitmaps.

Usage: make_point_symbols.py <DataFiles folder>
Kolod.bmp (64 x 64): a round cast-iron lid with a rim and a cross of ribs, drawn on the manhole's square.
Reshet.bmp (64 x 32): a storm-water grate, a frame with slots across its length; the picture's width runs
along the grate's direction. Pure white is the transparent colour key of textures: the manhole's corners
outside the lid are white, every other pixel is off-white.
"""
import math
import os
import struct
import sys


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def kolod(x, y):
    cx = cy = 31.5
    r = math.hypot(x - cx, y - cy)
    if r > 31.5:
        return (255, 255, 255)  # transparent
    if r > 27.5:
        return (40, 40, 45)  # rim
    if abs(x - cx) < 2 or abs(y - cy) < 2 or abs(r - 16) < 1.5:
        return (70, 70, 78)  # ribs
    return (120, 120, 128)  # lid


def reshet(x, y):
    if x < 3 or x > 60 or y < 3 or y > 28:
        return (40, 40, 45)  # frame
    if x % 6 in (0, 1, 2):
        return (20, 20, 24)  # slot
    return (110, 110, 118)  # bar


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "data/DataFiles"
    folder = os.path.join(root, "Текстуры")
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "Kolod.bmp"), 64, 64, kolod)
    write_bmp(os.path.join(folder, "Reshet.bmp"), 64, 32, reshet)


if __name__ == "__main__":
    main()
