#!/usr/bin/env python3
"""Writes the pictures of the design kinds and the default design library as files of the data tree.

Usage: make_design_data.py <DataFiles folder>

Текстуры/DefaultBlock.bmp   the picture of blocks whose style is not in the street's library (32 x 64)
Текстуры/LnStyle_Dash.bmp   a dash: black where the line shows, white (transparent) in the gaps (32 x 4)
Текстуры/LnStyle_Dash_Dot.bmp  a dash, a gap, a dot, a gap (32 x 4)
Оформление/Default.PdrDesign  the library a new street receives: the three style library blocks as the street
                              file holds them ("BLOCKDEF", "DSNLNDEF", "DSNFGDEF" each before its list)
The line pictures are added to the line's colour, so black shows the colour and white stays transparent.
"""
import os
import struct
import sys


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import bmp_bytes as bmp  # noqa: E402

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def default_block(x, y):
    # A pin: a red disc on top of a dark stem, on a white (transparent) ground; 32 x 64 px for 1.5 x 3 m.
    cx, cy = 15.5, 12
    if (x - cx) ** 2 + (y - cy) ** 2 <= 11 ** 2:
        return (200, 40, 40) if (x - cx) ** 2 + (y - cy) ** 2 > 4 ** 2 else (250, 250, 240)
    if 14 <= x <= 17 and y > 20:
        return (60, 50, 40)
    return WHITE


def dash(x, y):
    return BLACK if x < 20 else WHITE  # 5/8 of the period drawn


def dash_dot(x, y):
    return BLACK if x < 16 or 22 <= x < 25 else WHITE


def tree(x, y):
    # A tree crown seen from above, 32 x 32, the trunk's point at the centre.
    d = (x - 15.5) ** 2 + (y - 15.5) ** 2
    if d <= 14 ** 2:
        return (40, 120 + (x * 7 + y * 3) % 40, 40)
    return WHITE


def lamp(x, y):
    # A lamp post: a yellow disc in a dark ring, 16 x 16.
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d <= 3 ** 2:
        return (250, 220, 60)
    if d <= 7 ** 2:
        return (50, 50, 60)
    return WHITE


def hedge(x, y):
    return (30, 110, 30) if (x // 4 + y // 4) % 2 == 0 else (60, 150, 50)


def paving(x, y):
    return (140, 140, 150) if x % 16 == 0 or y % 8 == 0 else (200, 195, 185)


def ident(s):
    assert len(s) == 8
    return s.encode("ascii")


def text(s):
    b = s.encode("cp1251")
    return struct.pack("<i", len(b)) + b


def library():
    out = bytearray()
    blocks = [("Дерево", bmp(32, 32, tree), 3.0, 3.0, (16, 16)), ("Фонарь", bmp(16, 16, lamp), 0.8, 0.8, (8, 8))]
    out += ident("BLOCKDEF") + ident("BLOCKLST") + ident("ITEMSCNT") + struct.pack("<i", len(blocks))
    for name, pic, w, h, (ax, ay) in blocks:
        out += ident("BLOCKDEF") + text(name) + ident("BLOCKBMP") + pic
        out += ident("BLOCKWID") + struct.pack("<f", w) + ident("BLOCKHEI") + struct.pack("<f", h)
        out += ident("BLOCKANC") + struct.pack("<ii", ax, ay)
    lines = [("Живая изгородь", bmp(16, 16, hedge), 2.0, 0.8, 0.0)]
    out += ident("DSNLNDEF") + ident("DSNLNLST") + ident("ITEMSCNT") + struct.pack("<i", len(lines))
    for name, pic, period, width, disp in lines:
        out += ident("DSNLNDEF") + ident("DEFNAME ") + text(name) + ident("DEFPERID") + struct.pack("<f", period)
        out += ident("DEFWIDTH") + struct.pack("<f", width) + ident("DEFDISP ") + struct.pack("<f", disp)
        out += ident("DEFBMP  ") + pic
    figs = [("Плитка", bmp(32, 32, paving), 1.0, 0.5)]
    out += ident("DSNFGDEF") + ident("DSNFGLST") + ident("ITEMSCNT") + struct.pack("<i", len(figs))
    for name, pic, px, py in figs:
        out += ident("DSNFGDEF") + ident("DEFNAME ") + text(name) + ident("DEFPERDX") + struct.pack("<f", px)
        out += ident("DEFPERDY") + struct.pack("<f", py) + ident("DEFBMP  ") + pic
    return bytes(out)


def main():
    root = sys.argv[1]
    tex = os.path.join(root, "Текстуры")
    os.makedirs(tex, exist_ok=True)
    for name, w, h, f in (("DefaultBlock.bmp", 32, 64, default_block), ("LnStyle_Dash.bmp", 32, 4, dash),
                          ("LnStyle_Dash_Dot.bmp", 32, 4, dash_dot)):
        with open(os.path.join(tex, name), "wb") as out:
            out.write(bmp(w, h, f))
    lib = os.path.join(root, "Оформление")
    os.makedirs(lib, exist_ok=True)
    with open(os.path.join(lib, "Default.PdrDesign"), "wb") as out:
        out.write(library())


if __name__ == "__main__":
    main()
