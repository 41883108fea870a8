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
import sys

from make_textures import write_bmp  # the 24-bit bitmap writer of the texture tool beside this one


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
