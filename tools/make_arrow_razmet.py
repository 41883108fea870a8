#!/usr/bin/env python3
"""Writes the arrow library ArrowRazmet.std: the direction arrows of road marking 1.18 (straight, turns,
their combinations and the U-turn) and the lane-change arrows 1.19.1 and 1.19.2, each as the closed outline
of the small arrow (5 m long, for roads up to 60 km/h) and of the big one (7.5 m, above).

Usage: make_arrow_razmet.py <DataFiles folder>

Every arrow is built from the main dimensions of the standard's figures: the overall length along the
direction of travel, the width of the shaft and the length and width of the head. An arrow points along +x
from the origin (the vertex it stands on), +y is to its left. Outlines run counter-clockwise and never cross
themselves, so that the program's tesselator fills them exactly.

The library is INI text in Windows-1251 with CR LF line ends, one section per arrow type; points are
written x&y# with "." as decimal separator.
"""
import math
import os
import sys


class Size:
    def __init__(self, length, shaft, head_length, head_width):
        self.length = length
        self.a = shaft / 2
        self.lh = head_length
        self.wh = head_width


SMALL = Size(5.0, 0.15, 1.5, 0.6)
BIG = Size(7.5, 0.20, 2.25, 0.9)


def head(base_centre, direction, size):
    """The three corners of a head whose base is centred at base_centre, pointing along direction
    (a unit vector): right base corner, tip, left base corner (counter-clockwise order)."""
    (x, y), (dx, dy) = base_centre, direction
    nx, ny = -dy, dx  # left
    w = size.wh / 2
    return [(x - nx * w, y - ny * w), (x + dx * size.lh, y + dy * size.lh), (x + nx * w, y + ny * w)]


def offset_polyline(points, d):
    """Points of the polyline offset by d to the left, mitred at the corners."""
    out = []
    for i, (x, y) in enumerate(points):
        normals = []
        if i > 0:
            normals.append(unit_normal(points[i - 1], points[i]))
        if i + 1 < len(points):
            normals.append(unit_normal(points[i], points[i + 1]))
        nx = sum(n[0] for n in normals)
        ny = sum(n[1] for n in normals)
        length = math.hypot(nx, ny)
        nx, ny = nx / length, ny / length
        cos_half = nx * normals[0][0] + ny * normals[0][1]
        out.append((x + nx * d / cos_half, y + ny * d / cos_half))
    return out


def unit_normal(p, q):
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy)
    return (-dy / length, dx / length)


def along(centre, size):
    """An arrow along a centre line that ends where the head's base stands."""
    left = offset_polyline(centre, size.a)
    right = offset_polyline(centre, -size.a)
    (px, py), (qx, qy) = centre[-2], centre[-1]
    length = math.hypot(qx - px, qy - py)
    direction = ((qx - px) / length, (qy - py) / length)
    return right + head(centre[-1], direction, size) + list(reversed(left))


def straight(s):
    return along([(0, 0), (s.length - s.lh, 0)], s)


def turn_right(s):
    # Along the lane, then across it to the right; the head's far side ends at the arrow's length.
    xe = s.length * 0.9 - s.wh / 2
    return along([(0, 0), (xe, 0), (xe + 0.1 * s.length, -0.1 * s.length), (xe + 0.1 * s.length, -1.0)], s)


def u_turn(s):
    # Forward, to the left across, and back: the head points against the direction of travel.
    d = s.a + s.wh / 2 + 0.25
    xe = s.length - s.a
    return along([(0, 0), (xe, 0), (xe, 2 * d), (xe - s.length * 0.3, 2 * d)], s)


def lane_change_right(s):
    x1 = s.length * 0.35
    return along([(0, 0), (x1, 0), (s.length - s.lh * 0.7, -1.2)], s)


def straight_and_right(s):
    a, xm = s.a, s.length * 0.4
    yb = a + 0.6
    x0 = s.length - s.lh
    return ([(0, -a), (xm - a, -a), (xm - a, -yb)] + head((xm, -yb), (0, -1), s) +
            [(xm + a, -yb), (xm + a, -a), (x0, -a)] + head((x0, 0), (1, 0), s) + [(x0, a), (0, a)])


def left_and_right(s):
    a, xm = s.a, s.length - s.wh / 2
    yb = a + 0.6
    return ([(0, -a), (xm - a, -a), (xm - a, -yb)] + head((xm, -yb), (0, -1), s) +
            [(xm + a, -yb), (xm + a, yb)] + head((xm, yb), (0, 1), s) + [(xm - a, yb), (xm - a, a), (0, a)])


# name, builder, mirrored, label, description
ARROWS = [
    ("Прямо", straight, False, "1.18", "Стрелка \"прямо\""),
    ("Направо", turn_right, False, "1.18", "Стрелка \"направо\""),
    ("Налево", turn_right, True, "1.18", "Стрелка \"налево\""),
    ("Прямо и направо", straight_and_right, False, "1.18", "Стрелка \"прямо и направо\""),
    ("Прямо и налево", straight_and_right, True, "1.18", "Стрелка \"прямо и налево\""),
    ("Налево и направо", left_and_right, False, "1.18", "Стрелка \"налево и направо\""),
    ("Разворот", u_turn, False, "1.18", "Стрелка \"разворот\""),
    ("Перестроение направо", lane_change_right, False, "1.19.1", "Стрелка перестроения направо"),
    ("Перестроение налево", lane_change_right, True, "1.19.2", "Стрелка перестроения налево"),
]


def fit(points, size):
    """Stretches the outline along x so that it spans exactly the arrow's length from the origin."""
    k = size.length / max(x for x, _ in points)
    return [(x * k, y) for x, y in points]


def number(v):
    text = "%.4f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def loop(points):
    return "".join("%s&%s#" % (number(x), number(y)) for x, y in points)


def signed_area(points):
    return sum(points[i - 1][0] * points[i][1] - points[i][0] * points[i - 1][1] for i in range(len(points))) / 2


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "Разметка")
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, build, mirrored, label, description in ARROWS:
        small, big = fit(build(SMALL), SMALL), fit(build(BIG), BIG)
        for outline in (small, big):
            assert signed_area(outline) > 0, name
        lines += ["[%s]" % name, "LineLoop1=" + loop(small), "LineLoop2=" + loop(big),
                  "MirrorY=%d" % (1 if mirrored else 0),
                  "DescriptionLow=%s, длина 5 м" % description,
                  "DescriptionHigh=%s, длина 7.5 м" % description,
                  "GostSubName=" + label, ""]
    with open(os.path.join(folder, "ArrowRazmet.std"), "wb") as f:
        f.write("\r\n".join(lines).encode("cp1251"))


if __name__ == "__main__":
    main()
