#!/usr/bin/env python3
"""Writes the longitudinal marking types of the national marking standard (lines 1.1 to 1.11 and their
variants) as the default line-marking template Default.LnRazmet and the band textures it names.

Usage: make_marking_lines.py <DataFiles folder>

Every type is given by its figures: the stroke and gap lengths along the line (metres; no gap for a solid
line), the layout across it (painted and unpainted stripes from the left edge, metres) and the paint colour.
From these the tool derives the template entry (period, edge offsets, painted share of the band) and the
picture.

Pictures: U (the width) runs along one period, V (the height, top row first) across the band from its left
edge (Disp1) to its right edge (Disp2). Every stroke, gap and stripe covers a whole number of pixels, so that
the lengths drawn are exact. Paint is off-white or yellow; unpainted pixels are pure white, the transparent
colour key of textures.

The template is INI text in Windows-1251 with CR LF line ends, one section per type in table order.
"""
import os
import sys

from make_textures import write_bmp

WHITE_PAINT = (245, 245, 245)
YELLOW_PAINT = (250, 200, 0)
KEY = (255, 255, 255)  # transparent

ALONG_PIXELS = 64  # one period; every stroke/gap ratio below divides it
STRIPE_PIXELS = 8  # one 0.10 m stripe across (wider stripes are one stripe of paint across the band)

# Across layouts, from the left edge: (width in metres, painted, dashed). A dashed stripe carries the
# strokes; a painted stripe that is not dashed is solid.
SINGLE = "single"
DOUBLE = "double"
DOUBLE_DASHED = "double dashed"
SOLID_DASHED = "solid dashed"


class Line:
    def __init__(self, name, description, width, stroke=None, gap=None, layout=SINGLE, yellow=False,
                 solid_period=3.0):
        self.name = name
        self.description = description
        self.width = width  # one painted stripe, metres
        self.stroke = stroke
        self.gap = gap
        self.layout = layout
        self.yellow = yellow
        self.solid_period = solid_period

    @property
    def dashed(self):
        return self.stroke is not None

    @property
    def period(self):
        return self.stroke + self.gap if self.dashed else self.solid_period

    # Stripes across the band from the left edge: (width, painted, dashed).
    def stripes(self):
        w = self.width
        if self.layout == SINGLE:
            return [(w, True, self.dashed)]
        if self.layout == DOUBLE:
            return [(w, True, False), (w, False, False), (w, True, False)]
        if self.layout == DOUBLE_DASHED:
            return [(w, True, True), (w, False, False), (w, True, True)]
        if self.layout == SOLID_DASHED:
            return [(w, True, False), (w, False, False), (w, True, True)]
        raise ValueError(self.layout)

    @property
    def band_width(self):
        return sum(s[0] for s in self.stripes())

    @property
    def stroke_share(self):
        return self.stroke / self.period if self.dashed else 1.0

    # Painted share of the band's area.
    @property
    def sq_coeff(self):
        painted = sum(w * (self.stroke_share if dashed else 1.0) for w, paint, dashed in self.stripes() if paint)
        return painted / self.band_width

    @property
    def texture(self):
        layout = {SINGLE: "Dash" if self.dashed else "Solid", DOUBLE: "Double", DOUBLE_DASHED: "DoubleDash",
                  SOLID_DASHED: "SolidDash"}[self.layout]
        ratio = ""
        if self.dashed:
            ratio = {1.0: "1x1", 3.0: "3x1", 1 / 3: "1x3"}[self.stroke / self.gap]
        return "Razm_%s%s%s.bmp" % (layout, ratio, "_Yellow" if self.yellow else "")

    def picture(self):
        stroke_px = round(ALONG_PIXELS * self.stroke_share)
        if abs(stroke_px - ALONG_PIXELS * self.stroke_share) > 1e-9:
            raise ValueError("%s: stroke share %g is not a whole number of pixels" % (self.name, self.stroke_share))
        rows = []
        for w, painted, dashed in self.stripes():
            rows += [(painted, dashed)] * STRIPE_PIXELS
        paint = YELLOW_PAINT if self.yellow else WHITE_PAINT

        def pixel(x, y):
            painted, dashed = rows[y]
            if not painted or (dashed and x >= stroke_px):
                return KEY
            return paint

        width = ALONG_PIXELS if self.dashed else STRIPE_PIXELS
        return width, len(rows), pixel


LINES = [
    Line("1.1", "Сплошная линия 0,10 м: разделяет встречные потоки, обозначает границы полос", 0.10),
    Line("1.1 (0,15)", "Сплошная линия 0,15 м", 0.15),
    Line("1.2.1", "Сплошная линия 0,20 м: край проезжей части", 0.20),
    Line("1.2.2", "Прерывистая линия 0,20 м: край проезжей части, штрих 1 м, промежуток 3 м", 0.20, 1, 3),
    Line("1.3", "Двойная сплошная линия: две линии 0,10 м через 0,10 м", 0.10, layout=DOUBLE),
    Line("1.4", "Сплошная желтая линия 0,10 м: остановка запрещена", 0.10, yellow=True),
    Line("1.5", "Прерывистая линия 0,10 м: штрих 3 м, промежуток 9 м", 0.10, 3, 9),
    Line("1.5 (1+3)", "Прерывистая линия 0,10 м: штрих 1 м, промежуток 3 м", 0.10, 1, 3),
    Line("1.5 (2+6)", "Прерывистая линия 0,10 м: штрих 2 м, промежуток 6 м", 0.10, 2, 6),
    Line("1.5 (4+12)", "Прерывистая линия 0,10 м: штрих 4 м, промежуток 12 м", 0.10, 4, 12),
    Line("1.6", "Линия приближения 0,10 м: штрих 6 м, промежуток 2 м", 0.10, 6, 2),
    Line("1.6 (3+1)", "Линия приближения 0,10 м: штрих 3 м, промежуток 1 м", 0.10, 3, 1),
    Line("1.7", "Прерывистая линия с короткими штрихами 0,10 м: штрих 0,5 м, промежуток 0,5 м", 0.10, 0.5, 0.5),
    Line("1.8", "Широкая прерывистая линия 0,40 м: полоса разгона и торможения, штрих 1 м, промежуток 3 м",
         0.40, 1, 3),
    Line("1.9", "Двойная прерывистая линия: реверсивная полоса, штрих 6 м, промежуток 2 м", 0.10, 6, 2,
         layout=DOUBLE_DASHED),
    Line("1.10", "Прерывистая желтая линия 0,10 м: стоянка запрещена, штрих 1 м, промежуток 1 м", 0.10, 1, 1,
         yellow=True),
    Line("1.11", "Сплошная и прерывистая линии: сплошная слева, штрих 6 м, промежуток 2 м", 0.10, 6, 2,
         layout=SOLID_DASHED),
    Line("1.11 (3+1)", "Сплошная и прерывистая линии: сплошная слева, штрих 3 м, промежуток 1 м", 0.10, 3, 1,
         layout=SOLID_DASHED),
]


def number(v):
    text = "%.7g" % v
    return "0" if text == "-0" else text


def template_text(lines):
    out = []
    for line in lines:
        half = line.band_width / 2
        out += [
            "[%s]" % line.name,
            "TextureFile=%s" % line.texture,
            "Period=%s" % number(line.period),
            "Disp1=%s" % number(half),
            "Disp2=%s" % number(-half),
            "Description=%s" % line.description,
            "SqCoeff=%s" % number(line.sq_coeff),
            # Broken lines keep their real period (the last stroke is cut by the line's end); solid lines
            # stretch theirs to whole repetitions, which shows nothing.
            "FullPeriods=%d" % (1 if line.dashed else 0),
            "Yellow=%d" % (1 if line.yellow else 0),
            "Plastic=0",
            "CountItems=0",
            "",
        ]
    return "\r\n".join(out)


def empty_texture(x, y):
    return (200, 200, 200) if (x // 4 + y // 4) % 2 else (150, 150, 150)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "data/DataFiles"
    folder = os.path.join(root, "Разметка")
    os.makedirs(folder, exist_ok=True)
    written = set()
    for line in LINES:
        if line.texture in written:
            continue
        width, height, pixel = line.picture()
        write_bmp(os.path.join(folder, line.texture), width, height, pixel)
        written.add(line.texture)
    write_bmp(os.path.join(folder, "EmptyTex.bmp"), 16, 16, empty_texture)
    with open(os.path.join(folder, "Default.LnRazmet"), "wb") as f:
        f.write(template_text(LINES).encode("cp1251"))


if __name__ == "__main__":
    main()
