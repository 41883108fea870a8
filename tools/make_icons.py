#!/usr/bin/env python3
"""Writes the program's icons and cursors as SVG sources into data/icons/.

kinds/NN.svg    16 x 16, one per item kind (NN = the kind's tag)
actions/NN.svg  24 x 24, the command images of the floating buttons (NN = image index)
info/NN.svg     16 x 16, the images of the info cells
tool/NAME.svg   24 x 24, the main window's tool buttons
tabs/NN.svg     16 x 16, the street tabs: 00 pristine, 01 saved, 02 unsaved changes
cursors/NN.svg  32 x 32, the mouse cursors by number; cursors/hotspots.txt gives each one's hot spot

One style throughout: flat shapes, 1.5 px strokes, the small palette below.
Run from anywhere: python3 tools/make_icons.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons")

# The palette.
INK = "#33393f"
ASPHALT = "#7d8287"
PAVE = "#c9cdd1"
GREEN = "#5aa845"
BLUE = "#2f6fc0"
RED = "#d0392b"
YELLOW = "#e8b923"
WHITE = "#ffffff"
BROWN = "#9a6a3a"
SW = 1.5


def svg(size, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n{body}</svg>\n')


def line(pts, color=INK, w=SW, dash=None, cap="round"):
    d = " ".join(f"{x},{y}" for x, y in pts)
    extra = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<polyline points="{d}" fill="none" stroke="{color}" stroke-width="{w}" '
            f'stroke-linecap="{cap}" stroke-linejoin="round"{extra}/>\n')


def poly(pts, fill, stroke=INK, w=SW):
    d = " ".join(f"{x},{y}" for x, y in pts)
    s = f'stroke="{stroke}" stroke-width="{w}" stroke-linejoin="round"' if stroke else 'stroke="none"'
    return f'<polygon points="{d}" fill="{fill}" {s}/>\n'


def rect(x, y, w, h, fill, stroke=INK, sw=SW, r=0):
    s = f'stroke="{stroke}" stroke-width="{sw}"' if stroke else 'stroke="none"'
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" {s}/>\n'


def circle(cx, cy, r, fill="none", stroke=INK, w=SW):
    s = f'stroke="{stroke}" stroke-width="{w}"' if stroke else 'stroke="none"'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {s}/>\n'


def text(x, y, t, size, color=INK, bold=True):
    weight = "bold" if bold else "normal"
    return (f'<text x="{x}" y="{y}" font-family="sans-serif" font-size="{size}" font-weight="{weight}" '
            f'fill="{color}" text-anchor="middle">{t}</text>\n')


def path(d, fill="none", stroke=INK, w=SW):
    s = f'stroke="{stroke}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"' if stroke \
        else 'stroke="none"'
    return f'<path d="{d}" fill="{fill}" {s}/>\n'


def arrowhead(x, y, dx, dy, size=3.5, color=INK):
    # A filled head at (x, y) pointing along (dx, dy).
    nx, ny = -dy, dx
    return poly([(x, y), (x - dx * size + nx * size * 0.7, y - dy * size + ny * size * 0.7),
                 (x - dx * size - nx * size * 0.7, y - dy * size - ny * size * 0.7)], color, None)


def arrow(x0, y0, x1, y1, color=INK):
    import math
    L = math.hypot(x1 - x0, y1 - y0)
    dx, dy = (x1 - x0) / L, (y1 - y0) / L
    return line([(x0, y0), (x1 - dx * 2, y1 - dy * 2)], color) + arrowhead(x1, y1, dx, dy, 3.5, color)


# ---- the 36 kinds (16 x 16, index = tag) ----

def area(fill, edge=INK):
    return poly([(2, 3), (14, 2), (14, 13), (2, 14)], fill, edge)


KINDS = {
    0: rect(2, 2, 12, 12, "#e9ecef", BLUE) + line([(2, 10), (6, 6), (9, 9), (14, 4)], BLUE, 1),  # underlay
    1: area(GREEN) + line([(2, 8.5), (14, 7.5)], WHITE, 1.5),  # dividing strip
    2: area(ASPHALT) + line([(2, 8.5), (14, 7.5)], WHITE, 1, "2 1.5", "butt"),  # roadway
    3: area(PAVE) + line([(2, 12.5), (14, 11.5)], INK, 2, None, "butt"),  # sidewalk with its curb edge
    4: area(GREEN) + line([(5, 9), (5, 6)], "#2f7a22", 1) + line([(10, 9), (10, 6)], "#2f7a22", 1),  # lawn
    5: area("#d9c7a0"),  # shoulder
    6: poly([(3, 14), (3, 6), (8, 2), (13, 6), (13, 14)], "#e3d5c0") + rect(7, 9, 2.5, 5, INK, None),  # house
    7: rect(1.5, 6, 13, 4, PAVE) + line([(1.5, 10), (14.5, 10)], INK, 2, None, "butt"),  # curb band
    8: line([(1.5, 12), (14.5, 12)]) + line([(1.5, 6), (14.5, 6)]) +
       "".join(line([(x, 4), (x, 13)]) for x in (3, 8, 13)),  # fence
    9: rect(1, 4, 14, 8, ASPHALT, None) + line([(1.5, 8), (14.5, 8)], WHITE, 1.5, "3 2", "butt"),  # marking line
    10: rect(1, 1, 14, 14, ASPHALT, None) + line([(8, 14), (8, 6)], WHITE, 2) + arrowhead(8, 2.5, 0, -1, 4, WHITE),
    11: rect(1, 1, 14, 14, ASPHALT, None) + poly([(3, 12), (8, 3), (13, 12)], "none", WHITE) +
        line([(5.5, 10), (8, 6)], WHITE, 1) + line([(8, 10), (10, 7)], WHITE, 1),  # island
    12: rect(1, 1, 14, 14, ASPHALT, None) + line([(2, 5), (14, 5)], YELLOW, 1.5) +
        line([(2, 11), (14, 11)], YELLOW, 1.5) + line([(3, 5), (6, 11), (9, 5), (12, 11)], YELLOW, 1),  # stop marking
    13: rect(1, 1, 14, 14, ASPHALT, None) + "".join(rect(x, 2.5, 1.8, 11, WHITE, None) for x in (2.5, 6, 9.5, 13)),
    14: rect(2, 3, 12, 10, WHITE) + poly([(3.5, 11.5), (7, 7), (9, 9.5), (10.5, 8), (12.5, 11.5)], GREEN, None) +
        circle(11, 5.8, 1.2, YELLOW, None),  # picture
    15: poly([(8, 1.5), (14.5, 8), (8, 14.5), (1.5, 8)], "#b8d4f0", BLUE),  # design figure
    16: line([(5, 1), (5, 15)], INK, 1.5, None, "butt") + line([(11, 1), (11, 15)], INK, 1.5, None, "butt") +
        "".join(line([(3, y), (13, y)], BROWN, 1.2, None, "butt") for y in (3, 8, 13)),  # tram rails
    17: line([(1.5, 12), (6, 5), (10, 10), (14.5, 3)], BLUE, 1.5),  # design line
    18: rect(2, 2, 5, 5, "#b8d4f0", BLUE) + rect(9, 9, 5, 5, "#b8d4f0", BLUE) + line([(7, 4.5), (11.5, 9)], BLUE, 1),
    19: text(8, 13.5, "A", 13),  # text label
    20: line([(8, 9), (8, 15)], INK, 1.5) + circle(8, 5.5, 4.5, WHITE, RED, 1.8),  # sign plate on its post
    21: line([(1.5, 13), (14.5, 13)]) + "".join(line([(x, 13), (x, y)], INK, 1) for x, y in
                                               ((2.5, 7), (5.5, 10), (8.5, 7), (11.5, 10), (14, 7))),  # ruler
    22: path("M2,14 Q3,3 14,2", "none", BLUE) + circle(2, 14, 1.3, INK, None) + circle(14, 2, 1.3, INK, None),
    23: circle(8, 8, 6, PAVE) + circle(8, 8, 3, ASPHALT, INK, 1),  # manhole ring
    24: rect(2.5, 3, 11, 10, PAVE) + "".join(line([(x, 4.5), (x, 11.5)], INK, 1.2, None, "butt")
                                             for x in (5, 8, 11)),  # grate
    25: line([(2, 8), (14, 8)], INK, 1) + line([(2, 4), (2, 12)], INK, 1.5) + line([(14, 4), (14, 12)], INK, 1.5) +
        arrowhead(3.5, 8, -1, 0, 2.5) + arrowhead(12.5, 8, 1, 0, 2.5),  # dimension line with its end ticks
    26: rect(1.5, 5, 13, 6, WHITE, INK, 1, 1) + line([(4, 8), (12, 8)], INK, 1, "1.5 1", "butt"),  # label place
    27: line([(4, 15), (4, 3)], INK, 1.5) + rect(4, 2, 9, 6, "#1e73be", INK, 1) + text(8.5, 7, "A", 5.5, WHITE),
    28: line([(3, 8), (13, 8)], RED, 1) + line([(8, 3), (8, 13)], RED, 1) + circle(8, 8, 2.5, "none", RED, 1.5),
    29: poly([(2, 3), (14, 2), (14, 13), (2, 14)], "#fbe9a8", YELLOW) + text(8, 11.5, "S", 8),  # calculated area
    30: line([(1.5, 8), (14.5, 8)], RED, 1.5) + "".join(line([(x, 5), (x, 11)], RED, 1) for x in (3, 8, 13)),
    31: rect(1.5, 3, 13, 10, "none", INK, 1.5) + line([(4, 6), (8, 6)], INK, 1) + line([(4, 9), (11, 9)], INK, 1),
    32: line([(1.5, 8), (4, 5), (6.5, 10), (9, 5), (11.5, 10), (14.5, 7)], RED, 1.5),  # line defect: a crack
    33: area(ASPHALT) + poly([(5, 6), (10, 4.5), (11.5, 10), (6, 11.5)], RED, None),  # area defect: a patch
    34: path("M2,13 A10,10 0 0,1 13,3", "none", INK) + line([(13, 13), (4.5, 4.5)], BLUE, 1.2) +
        circle(13, 13, 1.3, BLUE, None),  # radius meter
    35: line([(1.5, 13), (14.5, 4)], INK, 1.5) + line([(1.5, 13), (14.5, 13)], INK, 1, "1.5 1", "butt") +
        line([(14.5, 13), (14.5, 4)], BLUE, 1.2),  # slope meter
}


# ---- the command images (24 x 24, Img24x24 index) ----

def contour():
    # A small polygon with vertices, the thing the point commands act on.
    pts = [(4, 18), (8, 6), (18, 5), (20, 17)]
    return line(pts + [pts[0]], ASPHALT, 1.2) + "".join(rect(x - 1.5, y - 1.5, 3, 3, WHITE, INK, 1) for x, y in pts)


def badge(sign, color):
    # A round mark at the lower right: plus, minus, cross.
    body = circle(18, 18, 5, color, WHITE, 1)
    if sign in "+-":
        body += line([(15.5, 18), (20.5, 18)], WHITE, 1.8, None, "butt")
    if sign == "+":
        body += line([(18, 15.5), (18, 20.5)], WHITE, 1.8, None, "butt")
    if sign == "x":
        body += line([(16, 16), (20, 20)], WHITE, 1.6) + line([(20, 16), (16, 20)], WHITE, 1.6)
    return body


def pointer(x, y, color=WHITE):
    # A selection arrow with its tip at (x, y).
    return poly([(x, y), (x, y + 12), (x + 3, y + 9), (x + 5.5, y + 13.5), (x + 7, y + 12.8), (x + 4.8, y + 8.5),
                 (x + 8.5, y + 8.5)], color, INK, 1.2)


def turn(cx, cy, r, color=INK):
    return path(f"M{cx + r},{cy} A{r},{r} 0 1,1 {cx},{cy - r}", "none", color) + arrowhead(cx + r, cy + 0.5, 0, 1, 3.5,
                                                                                             color)


def magnifier(sign):
    body = circle(10, 10, 6.5, WHITE) + line([(15, 15), (21, 21)], INK, 2.5)
    if sign:
        body += line([(7, 10), (13, 10)], INK, 1.5)
    if sign == "+":
        body += line([(10, 7), (10, 13)], INK, 1.5)
    return body


def sheet(lines=True):
    body = poly([(5, 2.5), (15, 2.5), (19, 6.5), (19, 21.5), (5, 21.5)], WHITE, INK)
    if lines:
        body += "".join(line([(8, y), (16, y)], BLUE, 1.2) for y in (10, 13.5, 17))
    return body


def two_sheets():
    return rect(3, 3, 11, 13, WHITE) + rect(9, 8, 11, 13, WHITE)


def report_table(head):
    return rect(3, 3, 18, 18, WHITE) + rect(3.75, 3.75, 16.5, 4.5, head, None) + line([(3, 8.5), (21, 8.5)], INK, 1) + \
        line([(3, 14.5), (21, 14.5)], INK, 1) + line([(10, 8.5), (10, 21)], INK, 1)


def film(extra=""):
    # A survey frame: a strip of film with its sprocket holes.
    holes = "".join(rect(x, y, 2, 1.5, WHITE, None) for x in (5, 9, 13, 17) for y in (4.5, 18))
    return rect(3, 3, 18, 18, INK, None) + rect(4, 7, 16, 10, "#b8d4f0", None) + holes + extra


ACTIONS = {
    # navigation
    0: arrow(12, 3, 12, 21),  # shift down
    1: arrow(21, 12, 3, 12),  # shift left
    2: arrow(3, 12, 21, 12),  # shift right
    3: arrow(12, 21, 12, 3),  # shift up
    4: rect(3, 3, 18, 18, PAVE) + arrow(12, 12, 4.5, 4.5) + arrow(12, 12, 19.5, 19.5),  # show all
    5: path("M20,13 A8,8 0 1,0 12,21", "none") + arrowhead(20, 13.5, 0, -1, 4),  # turn counterclockwise
    6: path("M4,13 A8,8 0 1,1 12,21", "none") + arrowhead(4, 13.5, 0, -1, 4),  # turn clockwise
    7: magnifier("+"),
    8: magnifier("-"),
    9: path("M12,2.5 L12,21.5 M2.5,12 L21.5,12") + arrowhead(12, 2, 0, -1) + arrowhead(12, 22, 0, 1) +
       arrowhead(2, 12, -1, 0) + arrowhead(22, 12, 1, 0),  # drag the plan
    10: rect(3, 6, 18, 13, "none", INK, SW) + line([(3, 6), (3, 3)], BLUE, 1.2) + arrow(6, 9, 19, 17, BLUE),
    11: magnifier(""),  # zoom mode
    12: rect(4, 6, 16, 12, PAVE) + turn(12, 12, 7, BLUE),  # rotate the plan
    # the points editor
    13: contour() + badge("+", GREEN),  # add point
    14: contour() + arrow(8, 6, 13, 12, BLUE),  # move point
    15: rect(2, 6, 9, 9, PAVE, INK, 1) + rect(13, 6, 9, 9, PAVE, INK, 1) + circle(6.5, 10.5, 1.5, RED, None) +
        circle(17.5, 10.5, 1.5, RED, None) + line([(6.5, 19), (17.5, 19)], BLUE, 1.5),  # stereo move
    16: line([(3, 19), (10, 12)], INK) + line([(14, 12), (21, 5)], INK) + circle(12, 12, 2.5, YELLOW),  # connect
    17: contour() + badge("-", RED),  # delete point
    18: line([(4, 20), (20, 20)], ASPHALT, 1.2) + line([(4, 20), (18, 8)], INK) + path("M16,20 A12,12 0 0,0 14.5,12",
                                                                                   "none", BLUE),  # turn an edge
    19: contour() + arrow(12, 12, 21, 12, BLUE),  # move the whole item
    20: contour() + turn(12, 12, 5, BLUE),  # turn the whole item
    21: line([(3, 17), (21, 17)], INK) + line([(3, 13), (3, 21)], INK, 1) + line([(21, 13), (21, 21)], INK, 1) +
        text(12, 12, "L", 10, BLUE),  # edge length
    22: line([(3, 20), (21, 20)], INK) + line([(3, 20), (17, 6)], INK) + path("M12,20 A9,9 0 0,0 9.5,13.5", "none",
                                                                             BLUE, 1.2),  # edge angle
    23: path("M3,19 C6,4 18,4 21,19", "none", BLUE) + "".join(rect(x - 1.5, y - 1.5, 3, 3, WHITE, INK, 1)
                                                              for x, y in ((3, 19), (12, 8), (21, 19))),  # spline
    24: contour() + badge("x", RED),  # drop items
    25: line([(2, 12), (9, 12)], INK) + line([(15, 12), (22, 12)], INK) + line([(14, 4), (10, 20)], RED, 1.5),  # split
    26: line([(2, 9), (10, 9)], INK) + line([(14, 15), (22, 15)], INK) + line([(10, 9), (14, 15)], GREEN, 2),  # join
    27: line([(2, 6), (10, 6)], INK) + line([(2, 18), (10, 18)], INK) + line([(10, 6), (20, 12), (10, 18)], GREEN, 2),
    28: line([(3, 19), (9.5, 12.5)], INK) + line([(14.5, 11.5), (21, 5)], INK) + circle(9.5, 12.5, 1.8, WHITE) +
        circle(14.5, 11.5, 1.8, WHITE),  # disconnect point
    29: line([(3, 8), (19, 8)], INK) + arrowhead(21, 8, 1, 0) + line([(21, 16), (5, 16)], BLUE) +
        arrowhead(3, 16, -1, 0, 3.5, BLUE),  # invert direction
    30: line([(4, 20), (4, 4), (20, 4)], INK) + rect(4, 4, 5, 5, "none", BLUE, 1.2) + line([(4, 20), (20, 20)], INK),
    31: rect(3, 11, 10, 10, PAVE) + rect(3, 3, 18, 18, "none", INK, 1.2) + arrow(10, 14, 19, 5, BLUE),  # scale
    # the items control
    40: rect(3, 13, 16, 7, GREEN, INK, 1) + rect(5, 9, 16, 7, PAVE, INK, 1) + rect(7, 4, 14, 7, ASPHALT, INK, 1),
    41: poly([(3, 6), (20, 3), (21, 19), (4, 21)], PAVE) + pointer(10, 8),  # select areas
    42: line([(2, 20), (10, 6), (22, 10)], BLUE, 2) + pointer(10, 8),  # select lines
    43: circle(7, 7, 2.5, BLUE, None) + circle(19, 5, 2.5, BLUE, None) + circle(5, 19, 2.5, BLUE, None) +
        pointer(10, 8),  # select points
    44: poly([(2, 4), (9, 3), (9, 10), (2, 10)], PAVE, INK, 1) + line([(13, 3), (22, 9)], BLUE, 2) +
        circle(4, 19, 2.5, BLUE, None) + pointer(10, 8),  # select anything
    45: pointer(6, 4) + text(18, 21, "?", 11, BLUE),  # special selection
    46: rect(2.5, 2.5, 19, 19, "none", BLUE, 1.2) + pointer(8, 6),  # select all
    47: poly([(3, 4), (21, 4), (14, 12), (14, 20), (10, 18), (10, 12)], "#b8d4f0", INK),  # filter the selection
    48: sheet() + rect(8, 6, 3, 2, RED, None),  # the universal report
    49: rect(3, 3, 18, 18, "none", BLUE, 1.2) + line([(7, 7), (17, 17)], RED, 2) + line([(17, 7), (7, 17)], RED, 2),
    50: poly([(3, 6), (17, 4), (18, 17), (4, 19)], PAVE) + badge("+", GREEN),  # create an item
    51: two_sheets(),  # copy
    52: rect(4, 4, 16, 18, "#e3d5c0") + rect(8, 2, 8, 4, PAVE, INK, 1) + rect(9, 9, 11, 13, WHITE),  # paste
    53: two_sheets() + badge("+", GREEN),  # copy and paste at once
    54: poly([(6, 7), (18, 7), (17, 21), (7, 21)], PAVE) + line([(4, 7), (20, 7)], INK) +
        rect(9.5, 3.5, 5, 3.5, "none", INK, 1.2) + line([(10, 10), (10.5, 18)], INK, 1) +
        line([(14, 10), (13.5, 18)], INK, 1),  # delete items
    55: poly([(3, 6), (15, 4), (16, 15), (4, 17)], PAVE) + path("M13,20 A5,5 0 1,0 21,15", "none", GREEN) +
        arrowhead(21, 14, 0, -1, 3, GREEN),  # create again
    56: path("M2,12 Q12,3 22,12 Q12,21 2,12 Z", WHITE) + circle(12, 12, 3.5, BLUE, None),  # show the selection
    57: line([(4, 20), (4, 3)], INK) + arrowhead(4, 2, 0, -1) + line([(4, 20), (21, 20)], INK) +
        arrowhead(22, 20, 1, 0) + text(15, 13, "XY", 8, BLUE),  # the coordinate system
    # the line marking editor
    60: rect(2, 5, 20, 14, ASPHALT, None) + line([(3, 9), (21, 9)], WHITE, 2, "4 2.5", "butt") +
        text(12, 18, "1.1", 7, WHITE),  # the marking's standard name
    61: line([(12, 2), (12, 22)], INK, 1, "2 1.5", "butt") + poly([(10, 5), (10, 19), (3, 19)], ASPHALT, INK) +
        poly([(14, 5), (14, 19), (21, 19)], "none", INK),  # mirror
    62: rect(3, 3, 18, 18, WHITE) + line([(3, 9), (21, 9)], INK, 1) + line([(3, 15), (21, 15)], INK, 1) +
        line([(10, 3), (10, 21)], INK, 1),  # the table of the marking lines
    # the axis editor
    63: line([(2, 12), (22, 12)], RED) + "".join(line([(x, 8), (x, 16)], RED, 1) for x in (5, 12, 19)) +
        circle(12, 5, 2.5, BLUE, None),  # refer to the axis
    64: line([(2, 15), (22, 9)], RED, 2) + "".join(line([(x, y - 4), (x, y + 4)], RED, 1)
                                                  for x, y in ((5, 14.1), (12, 12), (19, 9.9))),  # the axis
    65: line([(2, 20), (22, 20)], RED) + circle(8, 9, 2.5, BLUE, None) + circle(16, 9, 2.5, BLUE, None) +
        line([(8, 12), (8, 19)], BLUE, 1, "1.5 1", "butt") + line([(16, 12), (16, 19)], BLUE, 1, "1.5 1", "butt"),
    # the item editor's attributes menu: a list of ticked rows
    66: rect(3, 3, 18, 18, WHITE) + "".join(line([(6, y), (8, y + 2), (11, y - 2)], GREEN, 1.5) +
                                            line([(13, y), (18, y)], INK, 1.2) for y in (8, 13, 18)),
    # the area editor: pick the measuring axis of the areas
    67: poly([(3, 14), (21, 12), (21, 21), (3, 21)], PAVE) + line([(2, 9), (22, 7)], RED, 1.5) +
        "".join(line([(x, 5 - (x - 2) / 10), (x, 11 - (x - 2) / 10)], RED, 1) for x in (5, 12, 19)) +
        pointer(11, 3),
    # the tables of the area, sidewalk, lawn and curb editors: a table with the kind's colour in its head
    68: report_table(ASPHALT),
    69: report_table(PAVE),
    70: report_table(GREEN),
    71: report_table(WHITE) + rect(4.5, 4.5, 15, 1.8, INK, None),
    # the coordinate panel: the measuring contour, the zero, aligning by X and by Y, the grid
    72: path("M3,19 C8,9 15,8 21,5", "none", BLUE, 2) + line([(6.5, 11.5), (9, 14.5)], INK, 1.2) +
        line([(11.5, 8.5), (13, 12)], INK, 1.2) + line([(16.5, 6.5), (17.5, 10)], INK, 1.2),
    73: circle(12, 12, 7, "none", BLUE) + line([(12, 2), (12, 22)], INK, 1) + line([(2, 12), (22, 12)], INK, 1) +
        circle(12, 12, 2, RED, None),
    74: line([(9, 3), (9, 21)], BLUE, 1.2, "2,2") + circle(9, 6, 2, RED, None) + circle(9, 12, 2, RED, None) +
        circle(9, 18, 2, RED, None) + text(17.5, 16, "X", 10),
    75: line([(3, 9), (21, 9)], BLUE, 1.2, "2,2") + circle(6, 9, 2, RED, None) + circle(12, 9, 2, RED, None) +
        circle(18, 9, 2, RED, None) + text(12, 21, "Y", 10),
    76: line([(3, 8), (21, 8)], INK, 1) + line([(3, 16), (21, 16)], INK, 1) + line([(8, 3), (8, 21)], INK, 1) +
        line([(16, 3), (16, 21)], INK, 1) + rect(3, 3, 18, 18, "none", BLUE, 1.5),
    # the sign editor: load, delete, move, orient, scale, caption, caption place, save and table of plates
    130: circle(10, 10, 7.5, RED, None) + circle(10, 10, 5, WHITE, None) + badge("+", GREEN),
    131: circle(10, 10, 7.5, RED, None) + circle(10, 10, 5, WHITE, None) + badge("-", RED),
    132: circle(12, 12, 6, RED, None) + circle(12, 12, 4, WHITE, None) + arrowhead(12, 1.5, 0, -1) +
         arrowhead(12, 22.5, 0, 1) + arrowhead(1.5, 12, -1, 0) + arrowhead(22.5, 12, 1, 0),
    133: poly([(12, 4), (19, 16), (5, 16)], WHITE, RED, 2) + turn(12, 13, 8, BLUE),
    134: circle(9, 9, 4, RED, None) + circle(14, 14, 7.5, "none", RED, 1.5) + arrow(6, 19, 20, 5, BLUE),
    135: circle(12, 8, 6, RED, None) + circle(12, 8, 4, WHITE, None) + text(12, 22, "3.1", 7.5),
    136: circle(8, 8, 5.5, RED, None) + circle(8, 8, 3.5, WHITE, None) + text(16, 21, "Т", 9) +
         arrowhead(21, 12, 1, 0, 3, BLUE),
    137: rect(3, 3, 18, 18, BLUE, INK, 1) + rect(6, 3.5, 12, 7, WHITE, None) + rect(7, 14, 10, 7, PAVE, None) +
         circle(12, 7, 2.5, RED, None),
    138: report_table(RED),
    # the video view
    140: film(badge("+", GREEN)),  # open a run
    141: film(pointer(10, 8)),  # choose a run
    142: film(badge("x", RED)),  # close the run
    143: film(arrow(16, 12, 6, 12, RED)),  # the camera on the left
    144: film(arrow(8, 12, 18, 12, RED)),  # the camera on the right
    145: film(text(12, 15, "1", 8, INK)),  # a camera by number
    146: film() + badge("+", BLUE),  # zoom in
    147: film() + badge("-", BLUE),  # zoom out
    148: film(poly([(17, 8), (11, 12), (17, 16)], RED, None) + poly([(11, 8), (5, 12), (11, 16)], RED, None)),
    149: film(poly([(15, 8), (8, 12), (15, 16)], RED, None)),  # a frame back
    150: film(poly([(9, 8), (16, 12), (9, 16)], RED, None)),  # a frame on
    151: film(poly([(7, 8), (13, 12), (7, 16)], RED, None) + poly([(13, 8), (19, 12), (13, 16)], RED, None)),
    152: film(line([(5, 12), (19, 12)], WHITE, 1.5) + rect(10, 9, 3, 6, RED, None)),  # the track bar
    153: line([(12, 3), (12, 21)], RED, 2) + "".join(line([(9, y), (15, y)], RED, 1) for y in (5, 9, 13, 17)),
    154: rect(3, 8, 18, 8, BLUE, INK, 1) + circle(7, 17, 2.5, INK, None) + circle(17, 17, 2.5, INK, None),  # vehicle
    155: film(line([(6, 9), (18, 15)], RED, 1.8) + line([(18, 9), (6, 15)], RED, 1.8)),  # nothing over the frame
    156: film(circle(12, 12, 3.5, YELLOW, None)),  # the picture's settings
    157: film(circle(12, 12, 3, WHITE, INK, 1) + rect(9, 8, 6, 1.5, INK, None)),  # the camera's parameters
    158: path("M3,20 C8,14 14,14 21,4", "none", "#8000ff", 2),  # the trajectory
    159: line([(3, 20), (21, 8)], INK, 1.5) + poly([(12, 11), (16, 11), (14, 8)], "#8000ff", None),  # the slopes
    160: path("M3,20 C8,14 14,14 21,4", "none", "#8000ff", 1.2) + badge("+", GREEN),  # add a correction
    161: path("M3,20 C8,14 14,14 21,4", "none", "#8000ff", 1.2) + rect(9, 11, 5, 5, RED, None) +
         arrow(12, 13, 20, 20, BLUE),  # move a correction
    162: path("M3,20 C8,14 14,14 21,4", "none", "#8000ff", 1.2) + badge("x", RED),  # delete a correction
    163: sheet(False) + rect(9, 11, 5, 5, RED, None) + arrow(12, 3, 12, 9, BLUE),  # load the corrections
    164: sheet(False) + rect(9, 11, 5, 5, RED, None) + arrow(12, 9, 12, 3, BLUE),  # save the corrections
    # labels, measures, defects and point objects
    200: rect(3, 3, 18, 18, WHITE) + "".join(circle(x, y, 1.6, BLUE if (x, y) == (12, 12) else PAVE, None)
                                             for x in (7, 12, 17) for y in (7, 12, 17)),  # the label's anchor
    201: text(10, 17, "A", 12) + path("M18,14 A6,6 0 0,0 12,6", "none", BLUE) + arrowhead(11.5, 6, -1, 0, 3, BLUE),
    202: report_table(WHITE) + text(15.5, 19, "T", 7, BLUE),  # the table of labels
    203: line([(12, 2), (12, 22)], INK, 1) + line([(2, 8), (22, 8)], ASPHALT, 3) + line([(2, 16), (22, 16)], GREEN, 3)
         + "".join(circle(12, y, 1.8, RED, None) for y in (8, 16)),  # automatic dimension
    204: path("M3,18 C8,6 16,6 21,18", "none", BLUE) + path("M5,14 C9,5 15,5 19,14", "none", INK, 1) +
         pointer(12, 12),  # the dimension follows a line
    205: line([(3, 16), (21, 16)], INK, 1) + arrowhead(3, 16, -1, 0, 3) + arrowhead(21, 16, 1, 0, 3) +
         text(12, 12, "abc", 8, BLUE),  # own texts
    206: line([(3, 12), (21, 12)], BLUE, 1, "2,2") + "".join(line([(x - 2, 10), (x + 2, 14)], RED, 1.2) +
                                                             line([(x - 2, 14), (x + 2, 10)], RED, 1.2)
                                                             for x in (5, 12, 19)),  # line up the points
    207: line([(4, 12), (20, 12)], INK, 1) + text(12, 9, "1", 8, BLUE) + "".join(
        line([(x - 2, 10), (x + 2, 14)], RED, 1.2) + line([(x - 2, 14), (x + 2, 10)], RED, 1.2) for x in (4, 20)),
    208: line([(3, 20), (21, 20)], INK, 2) + line([(12, 3), (12, 20)], BLUE, 1, "2,2") +
         rect(12, 16, 4, 4, "none", INK, 1) + "".join(line([(10, y - 2), (14, y + 2)], RED, 1.2) +
                                                      line([(10, y + 2), (14, y - 2)], RED, 1.2) for y in (5, 11)),
    209: circle(12, 12, 8, "#f3b0a8", RED) + line([(8, 12), (16, 12)], RED, 1.2) + line([(12, 8), (12, 16)], RED, 1.2),
    210: report_table(WHITE) + path("M12,20 A7,7 0 0,1 19,13", "none", BLUE, 1.2),  # curves in plan
    211: report_table(WHITE) + line([(11, 20), (20, 12)], BLUE, 1.2),  # slopes
    212: report_table(WHITE) + line([(12, 17), (19, 17)], "#800000", 2),  # linear defects
    213: report_table(WHITE) + rect(12, 11, 7, 7, "#d9a0a0", "#800000", 1),  # area defects
    214: rect(3, 9, 8, 8, ASPHALT) + text(17, 9, "T", 9, BLUE) + arrow(13, 20, 20, 13, BLUE),  # label position
    215: rect(3, 9, 8, 8, ASPHALT) + text(17, 11, "A", 9, BLUE) + arrow(17, 14, 11, 14, BLUE),  # owner from text
    216: rect(3, 9, 8, 8, ASPHALT) + text(17, 11, "A", 9, GREEN) + badge("+", GREEN),  # owners automatically
    217: rect(3, 9, 8, 8, ASPHALT) + text(17, 11, "?", 10, RED),  # check the owners
    218: report_table(ASPHALT) + circle(15.5, 15, 3, ASPHALT, INK, 1),  # the table of manholes
    219: report_table(ASPHALT) + rect(12, 12, 7, 5, INK, None),  # the table of grates
    220: report_table(YELLOW) + rect(12, 12, 7, 5, RED, None),  # the table of stops
    # the plan draws every street
    95: rect(2, 4, 12, 10, PAVE, INK, 1) + rect(6, 7, 12, 10, ASPHALT, INK, 1) + rect(10, 10, 12, 10, GREEN, INK, 1),
    # the design editors: the block's picture, its guide line, the design line dialog, the line's style, and
    # the tables of design blocks, lines, figures and survey cores
    230: rect(3, 3, 18, 18, WHITE) + circle(12, 10, 5.5, GREEN) + line([(12, 15.5), (12, 20)], BROWN, 2),
    231: path("M3,20 C8,12 14,10 21,4", "none", BLUE, 2) + circle(8, 8, 3.5, GREEN) + pointer(14, 13),
    233: line([(3, 18), (21, 6)], GREEN, 4) + rect(14, 14, 7, 7, RED, INK, 1),
    234: line([(3, 7), (21, 7)], INK, 2.5) + line([(3, 12), (21, 12)], INK, 2.5, "4,2") +
         line([(3, 17), (21, 17)], GREEN, 3.5),
    232: report_table(GREEN) + circle(17, 17, 3, GREEN, INK),
    235: report_table(GREEN) + line([(5, 19), (19, 15)], GREEN, 2.5),
    236: report_table(PAVE) + rect(13, 14, 7, 6, PAVE, INK, 1),
    237: report_table(WHITE) + circle(17, 17, 3, YELLOW, INK),
    # plan sheets: the sheet editor (a sheet with its frame and stamp), a quarter turn of the sheet
    190: rect(3, 5, 18, 14, WHITE) + rect(5.5, 7, 13.5, 10, "none", INK, 1) + rect(13, 13.5, 6, 3.5, BLUE, None),
    191: rect(3, 9, 12, 10, WHITE) + rect(5, 11, 8, 6, "none", INK, 1) + turn(15, 9, 5, BLUE),
    192: rect(3, 9, 12, 10, WHITE) + rect(5, 11, 8, 6, "none", INK, 1) + turn(15, 9, 5, BLUE) + pointer(14, 13),
    # the marking symbol editors: the arrow's type, centring arrows in the lane, the island's type, its outline
    # left out, the start of its hatching, the zebra's width; the calculation area's summary
    180: rect(2, 2, 20, 20, ASPHALT, None) + poly([(10, 20), (10, 10), (6, 10), (12, 3), (18, 10), (14, 10), (14, 20)],
                                                  WHITE, WHITE, 1),
    181: rect(2, 2, 20, 20, ASPHALT, None) + line([(4, 2), (4, 22)], WHITE, 1.5) + line([(20, 2), (20, 22)], WHITE, 1.5) +
         poly([(11, 20), (11, 12), (9, 12), (12, 6), (15, 12), (13, 12), (13, 20)], WHITE, WHITE, 1) +
         arrow(7, 5, 10, 5, YELLOW) + arrow(17, 5, 14, 5, YELLOW),
    182: poly([(2, 12), (22, 4), (22, 20)], WHITE) + "".join(line([(x, 12 - (x - 2) * 0.4 + 1), (x + 2, 12 + (x - 2) * 0.4)],
                                                                 INK, 1) for x in (8, 12, 16, 19)),
    183: poly([(2, 12), (22, 4), (22, 20)], WHITE, None) + line([(2, 12), (22, 4)], INK, 1.2, "2 2", "butt") +
         line([(2, 12), (22, 20)], INK, 1.2, "2 2", "butt") + line([(4, 20), (20, 4)], RED, 1.5),
    184: poly([(2, 12), (22, 4), (22, 20)], WHITE) + circle(3.5, 12, 2.5, RED, None) + arrow(6, 12, 20, 12, BLUE),
    185: rect(2, 2, 20, 20, ASPHALT, None) + "".join(rect(x, 6, 2, 14, WHITE, None) for x in (4, 8, 12, 16)) +
         arrow(21, 13, 21, 4, YELLOW) + arrow(21, 13, 21, 21, YELLOW),
    186: report_table("#e8c8c8") + rect(13, 13, 8, 8, "none", "#963232", 1.5),
}


# ---- the info cells (16 x 16) ----

INFO = {
    0: circle(8, 8, 6, "#b8d4f0", BLUE) + line([(6, 5), (9.5, 8), (6, 11)], BLUE, 1.5),  # a clickable cell
}


# ---- the street tabs (16 x 16): a pristine street, a saved one, one with unsaved changes ----

def tab_sheet(written, unsaved):
    body = poly([(2.5, 1.5), (10.5, 1.5), (13.5, 4.5), (13.5, 14.5), (2.5, 14.5)], WHITE, INK, 1)
    body += line([(10.5, 1.5), (10.5, 4.5), (13.5, 4.5)], INK, 1)
    if written:
        body += "".join(line([(4.5, y), (11.5, y)], BLUE, 1) for y in (6.5, 9, 11.5))
    if unsaved:
        body += circle(11.5, 12, 3.5, RED, WHITE, 1)
    return body


TABS = {0: tab_sheet(False, False), 1: tab_sheet(True, False), 2: tab_sheet(True, True)}


# ---- the main window's tool buttons (24 x 24) ----

TOOL = {
    "new": sheet(False) + badge("+", GREEN),
    "open": path("M2.5,6 L9,6 L11,8.5 L20.5,8.5 L20.5,20 L2.5,20 Z", "#e8c66a") +
            path("M2.5,20 L6,12 L22.5,12 L20.5,20 Z", "#f3dc95"),
    "save": rect(3, 3, 18, 18, BLUE, INK, SW, 1.5) + rect(7, 3, 10, 6, WHITE, INK, 1) + rect(6, 13, 12, 8, WHITE, INK,
                                                                                            1),
    "saveall": rect(2, 2, 14, 14, "#8fb3e0", INK, 1.2, 1) + rect(8, 8, 14, 14, BLUE, INK, SW, 1.5) +
               rect(11, 8, 8, 4.5, WHITE, INK, 1),
    "groups": rect(3, 3, 8, 8, PAVE) + rect(13, 3, 8, 8, GREEN) + rect(3, 13, 8, 8, ASPHALT) + rect(13, 13, 8, 8,
                                                                                                 YELLOW),
    "plan": rect(2, 3, 20, 18, "#e9ecef") + poly([(2, 14), (22, 9), (22, 13), (2, 18)], ASPHALT, None) +
            line([(2, 14), (22, 9)], INK, 1) + line([(2, 18), (22, 13)], INK, 1),
    "detail": circle(12, 12, 8, WHITE) + text(12, 16.5, "i", 13, BLUE),
    "video": rect(2, 6, 14, 12, "#5b6b7d", INK, SW, 1.5) + circle(9, 12, 3.5, "#9ec5ea") +
             poly([(16, 10), (22, 6.5), (22, 17.5), (16, 14)], "#5b6b7d", INK),
}


# ---- the cursors (32 x 32) ----

def cursor_arrow(mark):
    body = poly([(0.75, 0.75), (0.75, 17), (5, 13), (8, 19.5), (10.5, 18.5), (7.5, 12), (12.5, 12)], WHITE, INK, 1.2)
    return body + cursor_badge(mark)


def cursor_cross(mark, cx=16, cy=16):
    body = ""
    for color, w in ((WHITE, 3.5), (INK, 1.5)):
        body += path(f"M{cx - 10},{cy} L{cx - 3},{cy} M{cx + 3},{cy} L{cx + 10},{cy} "
                     f"M{cx},{cy - 10} L{cx},{cy - 3} M{cx},{cy + 3} L{cx},{cy + 10}", "none", color, w)
    return body + cursor_badge(mark)


def cursor_badge(mark):
    if not mark:
        return ""
    return rect(19, 19, 12, 12, WHITE, INK, 1, 2) + text(25, 28.5, mark, 10)


def cursor_rotate(mark):
    body = ""
    for color, w in ((WHITE, 3.5), (INK, 1.5)):
        body += path("M25,16 A9,9 0 1,1 16,7", "none", color, w)
    body += arrowhead(16.5, 7, 1, 0, 4) + circle(16, 16, 1.2, INK, None)
    return body + cursor_badge(mark)


def cursor_hand():
    body = ""
    for color, w in ((WHITE, 3.5), (INK, 1.5)):
        body += path("M16,5 L16,27 M5,16 L27,16", "none", color, w)
    for x, y, dx, dy in ((16, 3, 0, -1), (16, 29, 0, 1), (3, 16, -1, 0), (29, 16, 1, 0)):
        body += arrowhead(x, y, dx, dy, 4.5)
    return body


def cursor_magnifier():
    return circle(12, 12, 8, WHITE, INK, 2) + line([(18, 18), (28, 28)], WHITE, 5) + \
        line([(18, 18), (28, 28)], INK, 3) + line([(12, 11), (12, 13)], INK, 1)


def cursor_frame():
    return line([(0, 4), (8, 4)], INK, 1.2) + line([(4, 0), (4, 8)], INK, 1.2) + \
        rect(7.5, 7.5, 20, 14, "none", WHITE, 3) + rect(7.5, 7.5, 20, 14, "none", INK, 1.2)


# number: (drawing, hot spot x, hot spot y); the hot spots are those of plan/Cursors.cpp.
CURSORS = {
    10: (cursor_hand(), 16, 16),
    11: (cursor_cross("M"), 16, 16),
    12: (cursor_cross("-"), 16, 16),
    13: (cursor_cross("+"), 16, 16),
    14: (cursor_cross("C"), 16, 16),
    15: (cursor_arrow("1"), 0, 0),
    16: (cursor_arrow("L"), 0, 0),
    17: (cursor_arrow("P"), 0, 0),
    18: (cursor_arrow("S"), 0, 0),
    20: (cursor_cross("A"), 16, 16),
    24: (cursor_rotate("E"), 16, 16),
    25: (cursor_rotate("A"), 16, 16),
    27: (cursor_cross("0"), 16, 16),
    29: (cursor_cross("/"), 16, 16),
    31: (cursor_magnifier(), 12, 12),
    32: (cursor_frame(), 4, 4),
    33: (cursor_rotate(""), 16, 16),
    35: (cursor_arrow("K"), 0, 0),
    36: (cursor_cross("V"), 16, 16),
    37: (cursor_cross("H"), 16, 16),
    39: (cursor_arrow("*"), 0, 0),
}


def write(rel, data):
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8", newline="\n") as f:
        f.write(data)
    return rel


def main():
    files = []
    assert sorted(KINDS) == list(range(36))
    for tag, body in sorted(KINDS.items()):
        files.append(write(f"kinds/{tag:02d}.svg", svg(16, body)))
    for index, body in sorted(ACTIONS.items()):
        files.append(write(f"actions/{index:02d}.svg", svg(24, body)))
    for index, body in sorted(INFO.items()):
        files.append(write(f"info/{index:02d}.svg", svg(16, body)))
    for index, body in sorted(TABS.items()):
        files.append(write(f"tabs/{index:02d}.svg", svg(16, body)))
    for name, body in sorted(TOOL.items()):
        files.append(write(f"tool/{name}.svg", svg(24, body)))
    table = ["# cursor number, hot spot x, hot spot y (pixels of the 32 x 32 image)"]
    for number, (body, hx, hy) in sorted(CURSORS.items()):
        files.append(write(f"cursors/{number:02d}.svg", svg(32, body)))
        table.append(f"{number} {hx} {hy}")
    files.append(write("cursors/hotspots.txt", "\n".join(table) + "\n"))
    # The resource list the program compiles in.
    qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/icons">']
    qrc += [f'  <file alias="{f}">../../data/icons/{f}</file>' for f in files]
    qrc += ["</qresource>", "</RCC>", ""]
    with open(os.path.join(ROOT, "..", "..", "src", "gui", "icons.qrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(qrc))


if __name__ == "__main__":
    main()
