#!/usr/bin/env python3
"""Writes the SVG sources of the road sign library, its sign data files and its dictionaries.

Usage: make_sign_sources.py <repository folder>

Each sign is drawn from the published shape and colours of the national standard of road signs, in
picture units (1 unit = 0.1 mm; a sign is 300 units across): a red-edged triangle for warnings, a red ring
for prohibitions, a blue disc for mandatory signs, blue rectangles for special, information and service
signs and white plates for additional information. Texts are outlines (a segment font below), so the
pictures need no fonts. The SVG uses a small vocabulary that the library generator (ulitsa-make-signs)
turns into metafiles: rect, circle, polygon and path (M/L/Z rings, filled even-odd); fill colours only.
"""
import math
import os
import sys

RED = "#d7282f"
WHITE = "#ffffff"
BLACK = "#1a1a1a"
BLUE = "#1e64b4"
YELLOW = "#f5c800"
GREEN = "#2c9a3c"
GREY = "#8c8c8c"


def fmt(v):
    return str(int(round(v)))


def poly(points, fill):
    return '<polygon points="%s" fill="%s"/>' % (" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points), fill)


def rect(x, y, w, h, fill):
    return '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (fmt(x), fmt(y), fmt(w), fmt(h), fill)


def circle(cx, cy, r, fill):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(cx), fmt(cy), fmt(r), fill)


def rings(rs, fill):
    # Holes run the other way round, so that the shape is the same under the non-zero rule too.
    rs = [rs[0]] + [list(reversed(r)) for r in rs[1:]]
    d = " ".join("M " + " L ".join("%s %s" % (fmt(x), fmt(y)) for x, y in ring) + " Z" for ring in rs)
    return '<path d="%s" fill="%s" fill-rule="evenodd"/>' % (d, fill)


def turn(points, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def bar(x0, y0, x1, y1, w):
    """A band of width w from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    return [(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)]


def arrow(x0, y0, x1, y1, w, head=None):
    """A straight arrow from (x0, y0) to its tip (x1, y1): shaft width w."""
    head = head or w * 2.6
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    bx, by = x1 - ux * head, y1 - uy * head
    hw = head * 0.62
    return [(x0 + px * w / 2, y0 + py * w / 2), (bx + px * w / 2, by + py * w / 2), (bx + px * hw, by + py * hw),
            (x1, y1), (bx - px * hw, by - py * hw), (bx - px * w / 2, by - py * w / 2),
            (x0 - px * w / 2, y0 - py * w / 2)]


def bent_arrow(side, cx=150, cy=150, w=34, color=WHITE):
    """Up, then a quarter turn to the right (side=1) or the left (side=-1)."""
    out = [poly(bar(cx, cy + 95, cx, cy - 20 + w / 2, w), color)]
    out.append(poly(arrow(cx - side * w / 2, cy - 20, cx + side * 95, cy - 20, w), color))
    return out


def circle_ring(cx, cy, r, n=48):
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n)) for k in range(n)]


# ---- the segment font (texts as outlines) ----

SEGMENTS = {  # a: top, b: upper right, c: lower right, d: bottom, e: lower left, f: upper left, g: middle
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
    "7": "abc", "8": "abcdefg", "9": "abcdfg", "P": "abefg", "S": "afgcd", "O": "abcdef", "E": "afged",
    "H": "bcefg", "A": "abcefg", "C": "adef", "-": "g",
}


def glyph(ch, x, y, w, h, t, fill):
    """Segments of a character in the box (x, y, w, h), stroke t."""
    if ch == "T":
        return [poly(bar(x, y + t / 2, x + w, y + t / 2, t), fill), poly(bar(x + w / 2, y, x + w / 2, y + h, t), fill)]
    if ch == "M":
        return [poly(bar(x + t / 2, y, x + t / 2, y + h, t), fill), poly(bar(x + w - t / 2, y, x + w - t / 2, y + h, t), fill),
                poly(bar(x + t / 2, y + t / 2, x + w / 2, y + h * 0.55, t), fill),
                poly(bar(x + w - t / 2, y + t / 2, x + w / 2, y + h * 0.55, t), fill)]
    m = y + h / 2
    seg = {
        "a": bar(x, y + t / 2, x + w, y + t / 2, t), "d": bar(x, y + h - t / 2, x + w, y + h - t / 2, t),
        "g": bar(x, m, x + w, m, t), "f": bar(x + t / 2, y, x + t / 2, m + t / 2, t),
        "e": bar(x + t / 2, m - t / 2, x + t / 2, y + h, t), "b": bar(x + w - t / 2, y, x + w - t / 2, m + t / 2, t),
        "c": bar(x + w - t / 2, m - t / 2, x + w - t / 2, y + h, t),
    }
    return [poly(seg[s], fill) for s in SEGMENTS[ch]]


def text(s, cx, cy, h, fill):
    w, t, gap = h * 0.55, h * 0.14, h * 0.18
    total = len(s) * w + (len(s) - 1) * gap
    x = cx - total / 2
    out = []
    for ch in s:
        if ch != " ":
            out += glyph(ch, x, cy - h / 2, w, h, t, fill)
        x += w + gap
    return out


# ---- sign bodies ----

def triangle(symbol, up=True):
    if up:
        outer = [(150, 10), (292, 256), (8, 256)]
        inner = [(150, 62), (250, 234), (50, 234)]
    else:
        outer = [(8, 20), (292, 20), (150, 266)]
        inner = [(50, 42), (250, 42), (150, 214)]
    return [poly(outer, RED), poly(inner, WHITE)] + symbol


def prohibition(symbol, field=WHITE):
    return [circle(150, 150, 148, WHITE), circle(150, 150, 140, RED), circle(150, 150, 106, field)] + symbol


def blue_disc(symbol):
    return [circle(150, 150, 148, WHITE), circle(150, 150, 142, BLUE)] + symbol


def blue_square(symbol, h=300):
    return [rect(0, 0, 300, h, WHITE), rect(6, 6, 288, h - 12, BLUE)] + symbol


def service(symbol):
    return [rect(0, 0, 300, 400, WHITE), rect(6, 6, 288, 388, BLUE), rect(40, 40, 220, 220, WHITE)] + symbol


def plate(symbol, h=150):
    return [rect(0, 0, 300, h, BLACK), rect(6, 6, 288, h - 12, WHITE)] + symbol


def slash(color=RED, w=26):
    return poly(bar(75, 75, 225, 225, w), color)


def car(cx, cy, s, fill):
    return [poly([(cx - 60 * s, cy + 10 * s), (cx - 40 * s, cy - 25 * s), (cx + 40 * s, cy - 25 * s),
                  (cx + 60 * s, cy + 10 * s), (cx + 60 * s, cy + 30 * s), (cx - 60 * s, cy + 30 * s)], fill),
            circle(cx - 35 * s, cy + 32 * s, 13 * s, fill), circle(cx + 35 * s, cy + 32 * s, 13 * s, fill)]


def truck(cx, cy, fill):
    return [rect(cx - 70, cy - 40, 90, 60, fill), poly([(cx + 25, cy - 20), (cx + 55, cy - 20), (cx + 70, cy),
                                                        (cx + 70, cy + 20), (cx + 25, cy + 20)], fill),
            circle(cx - 45, cy + 28, 14, fill), circle(cx + 45, cy + 28, 14, fill)]


def walker(cx, cy, s, fill, mirror=1):
    if mirror < 0:
        return [mirrored(b, cx) for b in walker(cx, cy, s, fill)]
    return [circle(cx, cy - 55 * s, 14 * s, fill), poly(bar(cx, cy - 38 * s, cx - 6 * s, cy + 10 * s, 22 * s), fill),
            poly(bar(cx - 6 * s, cy + 5 * s, cx - 30 * s, cy + 55 * s, 14 * s), fill),
            poly(bar(cx - 6 * s, cy + 5 * s, cx + 22 * s, cy + 55 * s, 14 * s), fill),
            poly(bar(cx - 2 * s, cy - 30 * s, cx + 28 * s, cy - 5 * s, 12 * s), fill),
            poly(bar(cx - 2 * s, cy - 30 * s, cx - 30 * s, cy - 8 * s, 12 * s), fill)]


def mirrored(element, cx):
    """An element of the segment vocabulary mirrored about x = cx."""
    import re
    if element.startswith("<polygon"):
        pts = re.search(r'points="([^"]*)"', element).group(1)
        flipped = " ".join("%s,%s" % (fmt(2 * cx - float(x)), y) for x, y in (p.split(",") for p in pts.split()))
        return element.replace(pts, flipped)
    if element.startswith("<circle"):
        x = re.search(r'cx="([^"]*)"', element).group(1)
        return element.replace('cx="%s"' % x, 'cx="%s"' % fmt(2 * cx - float(x)))
    return element


def up_arrow(cx=150, y0=245, y1=55, w=40, fill=WHITE):
    return poly(arrow(cx, y0, cx, y1, w), fill)


def rays(cx, cy, r, n, fill):
    out = []
    for k in range(n):
        a = 2 * math.pi * k / n
        out.append(poly(bar(cx, cy, cx + r * math.cos(a), cy + r * math.sin(a), 10), fill))
    return out


SIGNS = []  # (number, description, shape, body)


def sign(number, description, shape, body):
    SIGNS.append((number, description, shape, body))


AREA = {"triangle": 0.35, "circle": 0.38, "square": 0.49, "diamond": 0.49, "octagon": 0.41, "rect": 0.74,
        "service": 0.74, "plate": 0.25}

# warning
sign("1.1", "Железнодорожный переезд со шлагбаумом", "triangle",
     triangle([rect(95, 150, 110, 22, BLACK), rect(95, 190, 110, 22, BLACK), rect(110, 140, 12, 82, BLACK),
               rect(178, 140, 12, 82, BLACK)]))
sign("1.2", "Железнодорожный переезд без шлагбаума", "triangle",
     triangle([rect(100, 165, 90, 45, BLACK), rect(165, 130, 28, 40, BLACK), rect(110, 140, 25, 28, BLACK),
               circle(120, 212, 12, BLACK), circle(170, 212, 12, BLACK)]))
sign("1.5", "Пересечение с трамвайной линией", "triangle",
     triangle([rect(110, 130, 80, 75, BLACK), rect(120, 140, 60, 25, WHITE), poly(bar(150, 105, 150, 130, 6), BLACK),
               circle(125, 212, 10, BLACK), circle(175, 212, 10, BLACK)]))
sign("1.8", "Светофорное регулирование", "triangle",
     triangle([rect(125, 105, 50, 125, BLACK), circle(150, 127, 15, RED), circle(150, 167, 15, YELLOW),
               circle(150, 207, 15, GREEN)]))
for num, side in (("1.11.1", 1), ("1.11.2", -1)):
    sign(num, "Опасный поворот " + ("направо" if side > 0 else "налево"), "triangle",
         triangle(bent_arrow(side, 150, 175, 22, BLACK)))
for num, side in (("1.12.1", 1), ("1.12.2", -1)):
    sign(num, "Опасные повороты с первым поворотом " + ("направо" if side > 0 else "налево"), "triangle",
         triangle([poly(bar(150 - 20 * side, 225, 150 - 20 * side, 185, 20), BLACK),
                   poly(bar(150 - 20 * side, 190, 150 + 25 * side, 160, 20), BLACK),
                   poly(arrow(150 + 25 * side, 165, 150 - 10 * side, 105, 20, 46), BLACK)]))
sign("1.13", "Крутой спуск", "triangle",
     triangle([poly([(75, 225), (225, 225), (225, 140)], BLACK)] + text("10", 130, 190, 40, WHITE)))
sign("1.14", "Крутой подъем", "triangle",
     triangle([poly([(75, 225), (225, 225), (75, 140)], BLACK)] + text("10", 170, 190, 40, WHITE)))
sign("1.15", "Скользкая дорога", "triangle",
     triangle(car(150, 140, 0.7, BLACK) + [poly(bar(100, 215, 130, 180, 10), BLACK), poly(bar(200, 215, 170, 180, 10), BLACK)]))
sign("1.16", "Неровная дорога", "triangle",
     triangle([poly([(70, 225), (100, 190), (130, 225), (170, 225), (200, 190), (230, 225)], BLACK)]))
sign("1.17", "Искусственная неровность", "triangle",
     triangle([rect(70, 210, 160, 16, BLACK), poly([(110, 210), (150, 170), (190, 210)], BLACK)]))
for num, desc, pts in (("1.20.1", "Сужение дороги", [(115, 100), (185, 100), (200, 225), (100, 225)]),
                       ("1.20.2", "Сужение дороги справа", [(115, 100), (165, 100), (200, 225), (115, 225)]),
                       ("1.20.3", "Сужение дороги слева", [(135, 100), (185, 100), (185, 225), (100, 225)])):
    sign(num, desc, "triangle", triangle([poly(pts, BLACK)]))
sign("1.22", "Пешеходный переход", "triangle", triangle(walker(150, 170, 0.85, BLACK)))
sign("1.23", "Дети", "triangle", triangle(walker(125, 175, 0.7, BLACK) + walker(180, 185, 0.55, BLACK)))
sign("1.25", "Дорожные работы", "triangle",
     triangle(walker(140, 170, 0.75, BLACK) + [poly([(170, 225), (215, 225), (195, 190)], BLACK)]))
sign("1.33", "Прочие опасности", "triangle", triangle([rect(138, 110, 24, 80, BLACK), rect(138, 202, 24, 24, BLACK)]))
# priority
sign("2.1", "Главная дорога", "diamond",
     [poly([(150, 0), (300, 150), (150, 300), (0, 150)], WHITE), poly([(150, 8), (292, 150), (150, 292), (8, 150)], BLACK),
      poly([(150, 16), (284, 150), (150, 284), (16, 150)], WHITE), poly([(150, 55), (245, 150), (150, 245), (55, 150)], YELLOW)])
sign("2.2", "Конец главной дороги", "diamond",
     [poly([(150, 0), (300, 150), (150, 300), (0, 150)], WHITE), poly([(150, 8), (292, 150), (150, 292), (8, 150)], BLACK),
      poly([(150, 16), (284, 150), (150, 284), (16, 150)], WHITE), poly([(150, 55), (245, 150), (150, 245), (55, 150)], GREY),
      poly(bar(90, 210, 210, 90, 14), BLACK), poly(bar(110, 230, 230, 110, 14), BLACK), poly(bar(70, 190, 190, 70, 14), BLACK)])
sign("2.3.1", "Пересечение со второстепенной дорогой", "triangle",
     triangle([rect(138, 105, 24, 125, BLACK), rect(90, 160, 120, 24, BLACK)]))
sign("2.4", "Уступите дорогу", "triangle", triangle([], up=False))
sign("2.5", "Движение без остановки запрещено", "octagon",
     [poly([(150 + 150 * math.cos(math.pi / 8 + k * math.pi / 4), 150 + 150 * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)], WHITE),
      poly([(150 + 140 * math.cos(math.pi / 8 + k * math.pi / 4), 150 + 140 * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)], RED)] + text("STOP", 150, 150, 70, WHITE))
sign("2.6", "Преимущество встречного движения", "circle",
     prohibition([poly(arrow(120, 90, 120, 220, 20, 46), RED), poly(arrow(180, 210, 180, 80, 20, 46), BLACK)]))
sign("2.7", "Преимущество перед встречным движением", "square",
     blue_square([poly(arrow(120, 220, 120, 80, 22, 50), WHITE), poly(arrow(180, 80, 180, 220, 22, 50), RED)]))
# prohibition
sign("3.1", "Въезд запрещен", "circle", [circle(150, 150, 148, WHITE), circle(150, 150, 140, RED), rect(50, 128, 200, 44, WHITE)])
sign("3.2", "Движение запрещено", "circle", prohibition([]))
sign("3.3", "Движение механических транспортных средств запрещено", "circle", prohibition(car(150, 145, 0.9, BLACK)))
sign("3.4", "Движение грузовых автомобилей запрещено", "circle", prohibition(truck(150, 145, BLACK)))
sign("3.10", "Движение пешеходов запрещено", "circle", prohibition(walker(150, 160, 0.95, BLACK) + [slash()]))
for num, side, desc in (("3.18.1", 1, "Поворот направо запрещен"), ("3.18.2", -1, "Поворот налево запрещен")):
    sign(num, desc, "circle", prohibition(bent_arrow(side, 150, 160, 26, BLACK) + [slash()]))
sign("3.19", "Разворот запрещен", "circle",
     prohibition([poly(bar(175, 225, 175, 120, 24), BLACK), poly(bar(175, 120, 125, 95, 24), BLACK),
                  poly(arrow(125, 100, 125, 220, 24, 56), BLACK), slash()]))
sign("3.20", "Обгон запрещен", "circle", prohibition(car(110, 150, 0.55, RED) + car(190, 150, 0.55, BLACK)))
sign("3.24", "Ограничение максимальной скорости", "circle", prohibition(text("40", 150, 150, 110, BLACK)))
sign("3.25", "Конец зоны ограничения максимальной скорости", "circle",
     [circle(150, 150, 148, BLACK), circle(150, 150, 142, WHITE)] + text("40", 150, 150, 110, GREY) +
     [poly(bar(70, 230, 230, 70, 8), BLACK), poly(bar(85, 245, 245, 85, 8), BLACK), poly(bar(55, 215, 215, 55, 8), BLACK)])
sign("3.27", "Остановка запрещена", "circle",
     [circle(150, 150, 148, WHITE), circle(150, 150, 140, RED), circle(150, 150, 108, BLUE),
      poly(bar(78, 78, 222, 222, 24), RED), poly(bar(222, 78, 78, 222, 24), RED)])
sign("3.28", "Стоянка запрещена", "circle",
     [circle(150, 150, 148, WHITE), circle(150, 150, 140, RED), circle(150, 150, 108, BLUE), poly(bar(78, 78, 222, 222, 24), RED)])
sign("3.31", "Конец зоны всех ограничений", "circle",
     [circle(150, 150, 148, BLACK), circle(150, 150, 142, WHITE), poly(bar(70, 230, 230, 70, 8), BLACK),
      poly(bar(85, 245, 245, 85, 8), BLACK), poly(bar(55, 215, 215, 55, 8), BLACK), poly(bar(100, 260, 260, 100, 8), BLACK),
      poly(bar(40, 200, 200, 40, 8), BLACK)])
# mandatory
sign("4.1.1", "Движение прямо", "circle", blue_disc([up_arrow()]))
sign("4.1.2", "Движение направо", "circle", blue_disc(bent_arrow(1, 130, 160)))
sign("4.1.3", "Движение налево", "circle", blue_disc(bent_arrow(-1, 170, 160)))
sign("4.1.4", "Движение прямо или направо", "circle",
     blue_disc([up_arrow(130, 245, 50, 34), poly(arrow(130, 150, 240, 150, 30), WHITE)]))
sign("4.1.5", "Движение прямо или налево", "circle",
     blue_disc([up_arrow(170, 245, 50, 34), poly(arrow(170, 150, 60, 150, 30), WHITE)]))
sign("4.2.1", "Объезд препятствия справа", "circle", blue_disc([poly(arrow(95, 95, 210, 210, 38), WHITE)]))
sign("4.2.2", "Объезд препятствия слева", "circle", blue_disc([poly(arrow(205, 95, 90, 210, 38), WHITE)]))
sign("4.3", "Круговое движение", "circle",
     blue_disc([poly(turn(arrow(150, 230, 150, 90, 24, 56), 150, 150, k * 120), WHITE) for k in range(3)]))
sign("4.4.1", "Велосипедная дорожка", "circle",
     blue_disc([rings([circle_ring(95, 185, 38), circle_ring(95, 185, 28)], WHITE),
                rings([circle_ring(205, 185, 38), circle_ring(205, 185, 28)], WHITE),
                poly([(95, 185), (140, 120), (205, 185), (190, 195), (145, 145), (110, 195)], WHITE)]))
sign("4.5.1", "Пешеходная дорожка", "circle", blue_disc(walker(150, 160, 1.0, WHITE)))
# special
sign("5.1", "Автомагистраль", "square",
     blue_square([poly([(150, 90), (210, 240), (180, 240), (150, 160), (120, 240), (90, 240)], WHITE),
                  rect(70, 120, 160, 24, WHITE)]))
sign("5.5", "Дорога с односторонним движением", "rect", blue_square([up_arrow(150, 400, 60, 60)], 450))
sign("5.6", "Конец дороги с односторонним движением", "rect",
     blue_square([up_arrow(150, 400, 60, 60), poly(bar(70, 360, 230, 110, 22), RED)], 450))
for num, side, desc in (("5.7.1", 1, "Выезд на дорогу с односторонним движением направо"),
                        ("5.7.2", -1, "Выезд на дорогу с односторонним движением налево")):
    sign(num, desc, "rect", [rect(0, 0, 450, 300, WHITE), rect(6, 6, 438, 288, BLUE), rect(10, 180, 430, 60, WHITE),
                             poly(arrow(225 - side * 180, 210, 225 + side * 190, 210, 40, 90), BLUE)])
sign("5.16", "Место остановки автобуса и (или) троллейбуса", "square",
     blue_square([rect(70, 90, 160, 110, WHITE), rect(85, 105, 60, 40, BLUE), rect(155, 105, 60, 40, BLUE),
                  circle(105, 205, 18, WHITE), circle(195, 205, 18, WHITE)]))
for num, flip in (("5.19.1", 1), ("5.19.2", -1)):
    body = blue_square([poly([(150, 30), (275, 270), (25, 270)], WHITE)] + walker(150, 175, 0.9, BLACK, flip) +
                       [rect(40, 245, 220, 12, BLACK)])
    sign(num, "Пешеходный переход", "square", body)
sign("5.20", "Искусственная неровность", "square",
     blue_square([poly([(150, 30), (275, 270), (25, 270)], WHITE), rect(70, 225, 160, 16, BLACK),
                  poly([(110, 225), (150, 185), (190, 225)], BLACK)]))
sign("5.21", "Жилая зона", "rect",
     [rect(0, 0, 300, 400, WHITE), rect(6, 6, 288, 388, BLUE), poly([(150, 60), (250, 150), (50, 150)], WHITE),
      rect(75, 150, 150, 100, WHITE)] + walker(150, 320, 0.6, WHITE))
sign("5.23.1", "Начало населенного пункта", "rect",
     [rect(0, 0, 450, 250, BLACK), rect(8, 8, 434, 234, WHITE)] + text("OCA", 225, 125, 110, BLACK))
sign("5.24.1", "Конец населенного пункта", "rect",
     [rect(0, 0, 450, 250, BLACK), rect(8, 8, 434, 234, WHITE)] + text("OCA", 225, 125, 110, BLACK) +
     [poly(bar(20, 230, 430, 20, 20), RED)])
# information
sign("6.2", "Рекомендуемая скорость", "square", blue_square(text("50", 150, 150, 130, WHITE)))
sign("6.3.1", "Место для разворота", "square",
     blue_square([poly(bar(190, 250, 190, 120, 30), WHITE), poly(bar(190, 120, 110, 90, 30), WHITE),
                  poly(arrow(110, 100, 110, 240, 30, 70), WHITE)]))
sign("6.4", "Парковка (парковочное место)", "square", blue_square(text("P", 150, 150, 180, WHITE)))
sign("6.6", "Подземный пешеходный переход", "square",
     blue_square([rect(40, 150, 220, 110, WHITE), rect(60, 170, 180, 70, BLUE)] + walker(150, 190, 0.5, WHITE)))
sign("6.8.1", "Тупик", "square", blue_square([rect(40, 50, 220, 40, RED), rect(130, 90, 40, 180, WHITE)]))
sign("6.16", "Стоп-линия", "rect",
     [rect(0, 0, 300, 400, WHITE), rect(6, 6, 288, 388, BLUE), rect(40, 230, 220, 30, WHITE)] + text("STOP", 150, 140, 60, WHITE))
# service
sign("7.1", "Пункт медицинской помощи", "service", service([rect(125, 70, 50, 160, RED), rect(70, 125, 160, 50, RED)]))
sign("7.2", "Больница", "service", service(text("H", 150, 150, 150, RED)))
sign("7.3", "Автозаправочная станция", "service",
     service([rect(100, 80, 80, 150, BLACK), rect(112, 95, 56, 40, WHITE), poly(bar(180, 110, 205, 150, 12), BLACK),
              poly(bar(205, 150, 205, 220, 12), BLACK)]))
sign("7.5", "Мойка автомобилей", "service",
     service(car(150, 175, 0.9, BLACK) + [poly(bar(110, 80, 100, 115, 10), BLACK), poly(bar(150, 80, 150, 115, 10), BLACK),
                                          poly(bar(190, 80, 200, 115, 10), BLACK)]))
sign("7.7", "Место отдыха", "service",
     service([poly([(150, 70), (210, 180), (90, 180)], GREEN), rect(140, 180, 20, 50, BLACK)]))
sign("7.11", "Пункт питания", "service",
     service([poly(bar(110, 70, 110, 230, 14), BLACK), poly(bar(190, 70, 190, 230, 14), BLACK),
              rect(175, 70, 30, 80, BLACK), rect(95, 70, 30, 60, BLACK)]))
sign("7.4", "Техническое обслуживание автомобилей", "service",
     service([poly(bar(95, 205, 185, 115, 26), BLACK), rings([circle_ring(195, 105, 40), circle_ring(195, 105, 18)], BLACK),
              rect(205, 55, 30, 40, WHITE)]))
# additional plates
sign("8.1.1", "Расстояние до объекта", "plate", plate(text("150 M", 150, 75, 70, BLACK)))
sign("8.2.1", "Зона действия", "plate",
     plate([poly(arrow(150, 75, 150, 20, 10, 30), BLACK), poly(arrow(150, 75, 150, 130, 10, 30), BLACK)] +
           text("100", 215, 75, 60, BLACK)))
for num, tip, desc in (("8.3.1", 270, "Направления действия направо"), ("8.3.2", 30, "Направления действия налево")):
    sign(num, desc, "plate", plate([poly(arrow(300 - tip, 75, tip, 75, 22, 60), BLACK)]))
sign("8.5.4", "Время действия", "plate", plate(text("8-17", 150, 75, 80, BLACK)))
sign("8.6.1", "Способ постановки транспортного средства на стоянку", "plate",
     plate(car(150, 65, 0.8, BLACK)))
sign("8.13", "Направление главной дороги", "plate",
     plate([poly(bar(40, 120, 260, 120, 14), WHITE), poly(bar(150, 130, 150, 55, 16), BLACK),
            poly(bar(150, 60, 230, 30, 16), BLACK), poly(bar(70, 75, 230, 75, 6), BLACK)]))
sign("8.22.1", "Препятствие", "plate",
     [rect(0, 0, 300, 150, WHITE)] + [poly([(x, 0), (x + 40, 0), (x + 140, 150), (x + 100, 150)], RED)
                                      for x in range(-120, 300, 80)])
sign("8.23", "Фотовидеофиксация", "plate", plate([rect(100, 45, 100, 60, BLACK), circle(150, 75, 22, WHITE)]))


def file_name(number):
    return "G2004_" + number.replace(".", "-") + ".emf"


def svg(body, width, height):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' %
             (width, height, width, height)]
    lines += ["  " + b for b in body]
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def size_of(number, shape, body):
    if shape == "plate":
        return (300, 150)
    if shape in ("service",):
        return (300, 400)
    if number in ("5.5", "5.6"):
        return (300, 450)
    if number in ("5.7.1", "5.7.2"):
        return (450, 300)
    if number in ("5.21", "6.16"):
        return (300, 400)
    if number in ("5.23.1", "5.24.1"):
        return (450, 250)
    return (300, 300)


def write_text(path, lines):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    src = os.path.join(root, "data", "signs")
    os.makedirs(src, exist_ok=True)
    for f in os.listdir(src):
        if f.endswith(".svg"):
            os.remove(os.path.join(src, f))
    for number, _, shape, body in SIGNS:
        w, h = size_of(number, shape, body)
        with open(os.path.join(src, file_name(number)[:-4] + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(body, w, h))
    # The placeholder for a plate whose picture the library does not have: a grey plate with a question.
    missing = [rect(0, 0, 300, 300, BLACK), rect(8, 8, 284, 284, "#e6e6e6"),
               rect(100, 60, 100, 26, RED), rect(174, 60, 26, 90, RED), rect(124, 124, 76, 26, RED),
               rect(124, 124, 26, 60, RED), rect(124, 206, 26, 26, RED)]
    with open(os.path.join(src, "Знак отсутствует в библиотеке.svg"), "w", encoding="utf-8") as f:
        f.write(svg(missing, 300, 300))

    data = os.path.join(root, "data", "DataFiles", "Знаки")
    os.makedirs(data, exist_ok=True)
    write_text(os.path.join(data, "Описания знаков.txt"), ["%s=%s" % (n, d) for n, d, _, _ in SIGNS])
    areas = []
    for n, _, shape, _ in SIGNS:
        w, h = size_of(n, shape, None)
        area = AREA[shape] if shape not in ("rect",) else round(0.49 * w * h / 90000.0, 2)
        areas.append("%s=%s" % (n, ("%.2f" % area)))
    write_text(os.path.join(data, "Площади знаков.txt"), areas)
    # Libraries of earlier years named the files by the number alone, with "_" between its parts.
    write_text(os.path.join(data, "OldLibTranslation.txt"),
               ["%s.emf=%s" % (n.replace(".", "_"), file_name(n)) for n, _, _, _ in SIGNS])
    dicts = os.path.join(root, "data", "DataFiles", "DefaultDirs", "Каталог словарей")
    os.makedirs(dicts, exist_ok=True)
    write_text(os.path.join(dicts, "Тип опоры знака.txt"),
               ["Стойка", "Две стойки", "Опора освещения", "Опора контактной сети", "Консоль", "Г-образная опора",
                "П-образная рама", "Светофорная опора", "Растяжка", "Стена здания", "Ограждение"])
    write_text(os.path.join(dicts, "Объект привязки знака.txt"),
               ["Перекресток", "Пешеходный переход", "Остановка общественного транспорта", "Въезд во двор",
                "Съезд с дороги", "Железнодорожный переезд", "Трамвайные пути", "Детское учреждение", "Мост",
                "Тоннель", "Парковка", "Автозаправочная станция", "Искусственная неровность", "Дорожные работы"])
    print("%d signs" % len(SIGNS))


if __name__ == "__main__":
    main()
