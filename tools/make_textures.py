#!/usr/bin/env python3
"""Writes the band textures of barriers and tram lines as small 24-bit bitmaps.

Usage: make_textures.py <DataFiles folder>
U (the picture's width) runs along the band, V (its height, top row first) across it.
Pure white is the transparent colour key of textures, so every pixel here is off-white.
"""
import os
import struct
import sys


def bmp_bytes(width, height, pixel):
    """The bitmap file image of a 24-bit picture, pixel(x, y) giving (r, g, b), y from the top."""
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
    return header + info + bytes(data)


def write_bmp(path, width, height, pixel):
    with open(path, "wb") as f:
        f.write(bmp_bytes(width, height, pixel))


def road_wall(x, y):
    # 9.6 m along (64 px, 0.15 m each), two halves across (32 px): each half a rail between two grey edges
    # with a post every 2.4 m (16 px), so that the posts stay evenly spaced where the picture repeats.
    v = (y % 16) / 16.0
    if x % 16 in (0, 1):
        return (60, 60, 70)  # post
    if 0.3 <= v < 0.7:
        return (170, 175, 185)  # rail
    return (110, 110, 120)


def tramway(x, y):
    # 1 m along (32 px), 2 m across (64 px): a sleeper every 0.5 m, rails of 1.524 m gauge.
    v = y / 64.0
    if abs(v - 0.119) < 0.02 or abs(v - 0.881) < 0.02:
        return (80, 80, 90)  # rail
    if x % 16 < 5:
        return (120, 85, 50)  # sleeper
    return (150, 140, 120)  # ballast


def hatch(x, y):
    # 8 px square: red diagonals on white (white is the transparent colour), drawn 1:1 in pixels.
    return (255, 0, 0) if (x + y) % 8 == 7 else (255, 255, 255)


def calc_area_hatch(x, y):
    # 16 px square: sparse crossing diagonals in the calculation area's outline colour on white (transparent).
    return (150, 50, 50) if (x + y) % 16 == 0 or (x - y) % 16 == 0 else (255, 255, 255)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "data/DataFiles"
    folder = os.path.join(root, "Текстуры")
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "RoadWall.bmp"), 64, 32, road_wall)
    write_bmp(os.path.join(folder, "Tramway.bmp"), 32, 64, tramway)
    write_bmp(os.path.join(folder, "Hatch.bmp"), 8, 8, hatch)
    write_bmp(os.path.join(folder, "CalcAreaTex.bmp"), 16, 16, calc_area_hatch)


if __name__ == "__main__":
    main()
