#!/usr/bin/python3
"""Draws Nubivane's own icon set from vector definitions written here.

    make_icons.py OUT_DIR

Writes into OUT_DIR:
  small.ica        the 411 icons (15 x 15, pixel values 0..1, palette slot of
                   the icon's weather group), converted to small.icb by the
                   program's own converter (tools/make-demo)
  ww.ibm, w*.bmp   the bitmap set: 16 x 16 pictures of numbers 1..120 on black
  ww_de.txt, ww_en.txt, EE_de.txt, EE_en.txt   catalogue texts ("number text")

Every icon is a list of primitives on the 15 x 15 grid (column x, row y, 0..14,
top-left first): dots, commas, stars, lines, arcs, triangles, brackets,
arrows and a station circle filled by eighths. They are rasterised without
anti-aliasing. Nothing is copied or converted from another icon set or font.
The output is the same on every run.
"""
import math
import os
import struct
import sys

SIDE = 15


class Icon:
    def __init__(self):
        self.px = set()

    def put(self, x, y):
        if 0 <= x < SIDE and 0 <= y < SIDE:
            self.px.add((x, y))
        return self

    def shift(self, dx, dy):
        out = Icon()
        for x, y in self.px:
            out.put(x + dx, y + dy)
        return out

    def add(self, other):
        self.px |= other.px
        return self


# ---- primitives -------------------------------------------------------------

def line(ic, x0, y0, x1, y1):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        ic.put(x0, y0)
        if x0 == x1 and y0 == y1:
            return ic
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def poly(ic, pts, closed=False):
    for a, b in zip(pts, pts[1:] + (pts[:1] if closed else [])):
        line(ic, a[0], a[1], b[0], b[1])
    return ic


def dot(ic, cx, cy):
    """A round mark of 3 x 3 pixels."""
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            ic.put(cx + dx, cy + dy)
    return ic


def comma(ic, cx, cy):
    """A 2 x 2 head with a tail curving down-left (4 rows)."""
    for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1), (1, 2), (0, 3)):
        ic.put(cx + dx, cy + dy)
    return ic


def star(ic, cx, cy, big=True):
    """Snow star: 5 x 5 asterisk, or a 3 x 3 one where space is short."""
    pts = ((0, -2), (-2, -1), (0, -1), (2, -1), (-1, 0), (0, 0), (1, 0), (-2, 1), (0, 1), (2, 1), (0, 2)) if big \
        else ((-1, -1), (1, -1), (-1, 0), (0, 0), (1, 0), (-1, 1), (1, 1))
    for dx, dy in pts:
        ic.put(cx + dx, cy + dy)
    return ic


def arc(ic, cx, cy, rx, ry, a0, a1):
    """Arc of an ellipse, angles in degrees counter-clockwise from east."""
    steps = max(8, int((abs(a1 - a0) / 360.0) * 8 * max(rx, ry)))
    prev = None
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        p = (int(math.floor(cx + rx * math.cos(a) + 0.5)), int(math.floor(cy - ry * math.sin(a) + 0.5)))
        if prev is not None:
            line(ic, prev[0], prev[1], p[0], p[1])
        prev = p
    return ic


def triangle(ic, pts, filled=False):
    poly(ic, list(pts), closed=True)
    if filled:
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                if inside(pts, x, y):
                    ic.put(x, y)
    return ic


def inside(pts, x, y):
    (x1, y1), (x2, y2), (x3, y3) = pts
    d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
    d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
    d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def bracket(ic, x, top, bottom, right=True):
    """A square bracket: ']' when right, '[' otherwise."""
    d = -2 if right else 2
    line(ic, x, top, x, bottom)
    line(ic, x, top, x + d, top)
    line(ic, x, bottom, x + d, bottom)
    return ic


def paren(ic, x, top, bottom, opening_right=True):
    """A round bracket '(' (opening right) or ')'."""
    mid = (top + bottom) // 2
    d = 1 if opening_right else -1
    line(ic, x + d, top, x, top + 2)
    line(ic, x, top + 2, x, bottom - 2)
    line(ic, x, bottom - 2, x + d, bottom)
    return ic


def arrow(ic, x0, y0, x1, y1, head=2):
    line(ic, x0, y0, x1, y1)
    a = math.atan2(y1 - y0, x1 - x0)
    for s in (-1, 1):
        b = a + math.pi + s * math.radians(40)
        line(ic, x1, y1, int(round(x1 + head * 1.4 * math.cos(b))), int(round(y1 + head * 1.4 * math.sin(b))))
    return ic


def wave(ic, x0, x1, y, amp=1):
    """A short sine-like wave (the freezing mark)."""
    pts = []
    for x in range(x0, x1 + 1):
        pts.append((x, y + int(round(-amp * math.sin((x - x0) * math.pi / 2.5)))))
    poly(ic, pts)
    return ic


def hline(ic, x0, x1, y):
    return line(ic, x0, y, x1, y)


# ---- station circle by eighths ----------------------------------------------

def in_shape(x, y, square):
    dx, dy = x - 7, y - 7
    return max(abs(dx), abs(dy)) <= 5 if square else dx * dx + dy * dy <= 30


def outline(ic, square):
    for x in range(SIDE):
        for y in range(SIDE):
            if in_shape(x, y, square) and not all(in_shape(x + a, y + b, square)
                                                    for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                ic.put(x, y)
    return ic


def fill_sector(ic, square, a_from, a_to):
    """Fills the shape between two clock angles (degrees clockwise from 12 o'clock)."""
    for x in range(SIDE):
        for y in range(SIDE):
            if not in_shape(x, y, square):
                continue
            dx, dy = x - 7, y - 7
            if dx == 0 and dy == 0:
                ic.put(x, y)
                continue
            a = math.degrees(math.atan2(dx, -dy)) % 360
            if a_from <= a <= a_to:
                ic.put(x, y)
    return ic


def cover(n, square=False):
    ic = outline(Icon(), square)
    if n == 1:
        line(ic, 7, 3, 7, 11)
    elif n == 2:
        fill_sector(ic, square, 0, 90)
    elif n == 3:
        fill_sector(ic, square, 0, 90)
        line(ic, 7, 7, 7, 11)
    elif n == 4:
        fill_sector(ic, square, 0, 180)
    elif n == 5:
        fill_sector(ic, square, 0, 180)
        line(ic, 3, 7, 7, 7)
    elif n == 6:
        fill_sector(ic, square, 0, 270)
    elif n == 7:
        fill_sector(ic, square, 0, 360)
        for y in range(2, 13):
            ic.px.discard((7, y))
        outline(ic, square)
    elif n == 8:
        fill_sector(ic, square, 0, 360)
    elif n == 9:
        line(ic, 4, 4, 10, 10)
        line(ic, 4, 10, 10, 4)
    return ic


# ---- building blocks of the weather symbols -----------------------------------

def tstorm(ic, x=2, top=2, bottom=12, right=10):
    """Thunderstorm: a post with a bar and a lightning stroke ending in an arrow head."""
    line(ic, x, top, x, bottom)
    hline(ic, x, right, top)
    line(ic, right, top, right - 3, (top + bottom) // 2)
    line(ic, right - 3, (top + bottom) // 2, right, (top + bottom) // 2)
    line(ic, right, (top + bottom) // 2, right - 2, bottom)
    ic.put(right - 3, bottom - 1).put(right - 1, bottom - 1)
    return ic


def shower(ic, filled=False, top=8):
    """The shower triangle pointing down, below the mark."""
    return triangle(ic, ((3, top), (11, top), (7, 14)), filled)


def fog(ic, rows=(4, 7, 10), x0=2, x1=12, top_short=False, dashed=False):
    for i, y in enumerate(rows):
        a = x0 + (4 if top_short and i == 0 else 0)
        if dashed:
            for x in range(a, x1 + 1):
                if (x - a) % 4 != 3:
                    ic.put(x, y)
        else:
            hline(ic, a, x1, y)
    return ic


def s_curve(ic, cx=7, cy=7):
    """The dust/sand 'S'."""
    arc(ic, cx, cy - 2, 2, 2, 20, 270)
    arc(ic, cx, cy + 2, 2, 2, 90, -160)
    return ic


def lightning(ic):
    poly(ic, [(11, 2), (5, 7), (9, 7), (4, 12)])
    ic.put(5, 11).put(4, 11).put(5, 12)
    return ic


def marks(kind, layout):
    """Rain dots, drizzle commas or snow stars in the published counts and layouts."""
    ic = Icon()
    big = kind == "star" and layout in ("1", "2h", "2v", "3t")
    pos = {
        "1": [(7, 7)],
        "2h": [(3, 7), (11, 7)] if big else [(4, 7), (10, 7)],
        "2v": [(7, 4), (7, 10)],
        "3t": [(7, 3), (3, 11), (11, 11)] if big else [(7, 3), (4, 10), (10, 10)],
        "3v": [(7, 2), (7, 7), (7, 12)],
        "4": [(7, 2), (3, 7), (11, 7), (7, 12)],
    }[layout]
    if kind == "comma":
        pos = {"1": [(7, 5)], "2h": [(4, 5), (10, 5)], "2v": [(7, 2), (7, 8)],
               "3t": [(7, 1), (3, 8), (11, 8)], "3v": [(7, 0), (7, 5), (7, 10)],
               "4": [(7, 0), (3, 5), (11, 5), (7, 10)]}[layout]
    for x, y in pos:
        if kind == "dot":
            dot(ic, x, y)
        elif kind == "comma":
            comma(ic, x, y)
        else:
            star(ic, x, y, big)
    return ic


LAYOUTS = ("1", "2h", "2v", "3t", "3v", "4")


def recent(inner):
    """A phenomenon of the past hour: the symbol, squeezed left, with ']' on the right."""
    ic = Icon()
    for x, y in inner.px:
        ic.put(x * 10 // 14, y)
    return bracket(ic, 13, 1, 13)


def small(inner, dx, dy, factor=2):
    """The symbol at a reduced size (every factor-th row and column kept), moved."""
    ic = Icon()
    for x, y in inner.px:
        ic.put(x // factor + dx, y // factor + dy)
    return ic


# ---- ww: code table 4677 -------------------------------------------------------

def ww_icon(n):
    ic = Icon()
    if n == 0:
        return arc(ic, 7, 7, 4, 4, 0, 360)
    if n == 1:
        return arc(arc(ic, 7, 6, 3, 3, 0, 360), 7, 10, 5, 3, 200, 340)
    if n == 2:
        return hline(arc(ic, 7, 7, 4, 4, 0, 360), 1, 13, 7)
    if n == 3:
        return arc(arc(ic, 7, 8, 3, 3, 0, 360), 7, 4, 5, 3, 20, 160)
    if n == 4:
        return poly(ic, [(7, 13), (5, 10), (9, 7), (5, 4), (8, 1)])
    if n == 5:
        return arc(arc(ic, 4, 7, 3, 2, 0, 360), 10, 7, 3, 2, 0, 360)
    if n == 6:
        return s_curve(ic)
    if n == 7:
        return line(s_curve(ic), 7, 1, 7, 13)
    if n == 8:
        return arc(s_curve(ic), 7, 7, 6, 6, 0, 360)
    if n == 9:
        return paren(paren(s_curve(ic), 2, 2, 12, True), 12, 2, 12, False)
    if n == 10:
        return fog(ic, rows=(5, 9))
    if n == 11:
        return hline(fog(ic, rows=(5, 9), dashed=True), 2, 12, 12)
    if n == 12:
        return hline(fog(ic, rows=(5, 9)), 2, 12, 12)
    if n == 13:
        return lightning(ic)
    if n == 14:
        return arc(dot(ic, 7, 5), 7, 9, 5, 3, 200, 340)
    if n == 15:
        return paren(dot(ic, 5, 7), 10, 2, 12, False)
    if n == 16:
        return paren(paren(dot(ic, 7, 7), 3, 2, 12, True), 11, 2, 12, False)
    if n == 17:
        return tstorm(ic)
    if n == 18:
        return line(poly(ic, [(2, 2), (7, 12), (12, 2)]), 7, 12, 7, 14)
    if n == 19:
        return paren(paren(ic, 5, 1, 13, False), 9, 1, 13, True)
    if 20 <= n <= 29:
        inner = {20: marks("comma", "1"), 21: marks("dot", "1"), 22: marks("star", "1"),
                 23: star(dot(Icon(), 7, 4), 7, 10, False), 24: wave(dot(Icon(), 7, 4), 2, 12, 10),
                 25: shower(dot(Icon(), 7, 4), top=8), 26: shower(star(Icon(), 7, 4, False), top=8),
                 27: shower(triangle(Icon(), ((5, 6), (9, 6), (7, 2))), top=8), 28: fog(Icon()),
                 29: tstorm(Icon())}[n]
        return recent(inner)
    if 30 <= n <= 35:
        arrow(s_curve(ic, 6, 7), 1, 7, 13, 7)
        if n >= 33:
            hline(ic, 1, 11, 8)
        if n in (30, 33):
            line(ic, 14, 3, 14, 11)
        if n in (32, 35):
            line(ic, 0, 3, 0, 11)
        return ic
    if 36 <= n <= 39:
        y = 10 if n <= 37 else 4
        arrow(ic, 1, y, 13, y)
        line(ic, 7, 2 if n >= 38 else 6, 7, 12 if n <= 37 else 8)
        if n in (37, 39):
            arrow(ic, 1, y + (-3 if n == 37 else 3), 13, y + (-3 if n == 37 else 3))
        return ic
    if n == 40:
        return paren(paren(fog(ic, x0=4, x1=10), 1, 2, 12, True), 13, 2, 12, False)
    if n == 41:
        return fog(ic, dashed=True)
    if 42 <= n <= 47:
        fog(ic, top_short=(n % 2 == 0))
        if n in (42, 43):
            line(ic, 14, 2, 14, 12)
        if n in (46, 47):
            line(ic, 0, 2, 0, 12)
        return ic
    if n in (48, 49):
        fog(ic, top_short=(n == 48))
        return line(line(ic, 5, 2, 7, 12), 9, 2, 7, 12)
    if 50 <= n <= 55:
        return marks("comma", LAYOUTS[n - 50])
    if n in (56, 57):
        comma(ic, 7, 1)
        if n == 57:
            comma(ic, 3, 1)
            comma(ic, 11, 1)
        return wave(ic, 2, 12, 10, 2)
    if n in (58, 59):
        comma(ic, 7, 0)
        if n == 59:
            comma(ic, 7, 5)
        return dot(ic, 7, 12)
    if 60 <= n <= 65:
        return marks("dot", LAYOUTS[n - 60])
    if n in (66, 67):
        dot(ic, 7, 3)
        if n == 67:
            dot(ic, 3, 3)
            dot(ic, 11, 3)
        return wave(ic, 2, 12, 10, 2)
    if n in (68, 69):
        dot(ic, 7, 2)
        if n == 69:
            dot(ic, 3, 6)
        return star(ic, 7, 11)
    if 70 <= n <= 75:
        return marks("star", LAYOUTS[n - 70])
    if n == 76:
        arrow(ic, 2, 7, 12, 7)
        return arrow(ic, 12, 7, 2, 7)
    if n == 77:
        return hline(triangle(ic, ((2, 11), (12, 11), (7, 3))), 0, 14, 8)
    if n == 78:
        return hline(star(ic, 7, 7), 0, 14, 7)
    if n == 79:
        return dot(triangle(ic, ((1, 12), (13, 12), (7, 1))), 7, 9)
    if 80 <= n <= 90:
        top = {80: dot(Icon(), 7, 3), 81: dot(Icon(), 7, 3), 82: dot(dot(Icon(), 3, 3), 11, 3),
               83: star(dot(Icon(), 4, 3), 10, 3, False), 84: star(dot(Icon(), 4, 3), 10, 3, False),
               85: star(Icon(), 7, 3), 86: star(Icon(), 7, 3),
               87: triangle(Icon(), ((5, 5), (9, 5), (7, 1))), 88: triangle(Icon(), ((5, 5), (9, 5), (7, 1))),
               89: triangle(Icon(), ((5, 5), (9, 5), (7, 1)), True),
               90: triangle(Icon(), ((5, 5), (9, 5), (7, 1)), True)}[n]
        ic.add(top)
        return shower(ic, filled=n in (81, 82, 84, 86, 88, 90))
    if 91 <= n <= 94:
        tstorm(ic, 0, 3, 13, 7)
        bracket(ic, 9, 3, 13)
        mark = {91: dot(Icon(), 12, 8), 92: dot(dot(Icon(), 12, 5), 12, 11),
                93: star(Icon(), 12, 8, False), 94: star(star(Icon(), 12, 4, False), 12, 10, False)}[n]
        return ic.add(mark)
    if 95 <= n <= 99:
        tstorm(ic, 2, 5, 14, 10)
        top = {95: dot(Icon(), 7, 1), 96: triangle(Icon(), ((5, 3), (9, 3), (7, 0))),
               97: dot(dot(Icon(), 4, 1), 10, 1), 98: small(s_curve(Icon()), 4, 0),
               99: triangle(Icon(), ((5, 3), (9, 3), (7, 0)), True)}[n]
        if n == 97:
            hline(ic, 2, 10, 6)
        if n == 99:
            hline(ic, 2, 10, 6)
        return ic.add(top)
    return ic


# wawa (code table 4680) and w1w1 (code table 4687) take the ww symbol of the same
# phenomenon; codes without an equivalent stay empty.
WAWA_TO_WW = {
    1: 1, 2: 2, 3: 3, 4: 5, 5: 5, 10: 10, 11: 76, 12: 13, 18: 18, 20: 28, 22: 20, 23: 21, 24: 22, 25: 24,
    26: 29, 27: 38, 28: 36, 29: 37, 30: 45, 31: 41, 32: 43, 33: 45, 34: 47, 35: 49, 43: 61, 44: 65,
    45: 71, 46: 75, 47: 66, 48: 67, 50: 51, 51: 51, 52: 53, 53: 55, 54: 56, 55: 57, 56: 57, 57: 58,
    58: 59, 60: 61, 61: 61, 62: 63, 63: 65, 64: 66, 65: 67, 66: 67, 67: 68, 68: 69, 70: 71, 71: 71,
    72: 73, 73: 75, 74: 79, 75: 79, 76: 79, 77: 77, 78: 76, 80: 80, 81: 80, 82: 81, 83: 81, 84: 82,
    85: 85, 86: 86, 87: 86, 89: 89, 90: 95, 91: 17, 92: 95, 93: 96, 94: 17, 95: 97, 96: 99, 99: 19,
}
W1W1_TO_WW = {
    4: 4, 6: 5, 8: 7, 9: 9, 10: 5, 13: 13, 16: 17, 19: 19, 39: 38, 40: 10, 41: 44, 42: 44, 44: 44,
    45: 44, 46: 45, 47: 47, 48: 47, 49: 47, 50: 51, 51: 51, 52: 53, 53: 53, 54: 53, 55: 55, 56: 55,
    57: 55, 59: 69, 60: 61, 61: 61, 62: 63, 63: 63, 64: 63, 65: 65, 66: 65, 67: 65, 70: 71, 71: 71,
    72: 73, 73: 73, 74: 79, 75: 75, 76: 75, 77: 75, 78: 76, 80: 80, 81: 66, 82: 83, 83: 85, 84: 87,
    85: 87, 86: 87, 87: 87, 88: 89, 89: 89, 90: 89, 91: 89, 92: 80, 93: 80,
}


# ---- cloud types (0513 CL, 0515 CM, 0509 CH) -----------------------------------

def cl_icon(c):
    ic = Icon()
    if c == 1:
        return hline(arc(ic, 7, 11, 5, 5, 0, 180), 2, 12, 11)
    if c == 2:
        return arc(hline(arc(ic, 7, 12, 5, 4, 0, 180), 2, 12, 12), 7, 8, 3, 4, 0, 180)
    if c == 3:
        return hline(poly(ic, [(2, 12), (4, 4), (10, 4), (12, 12)]), 2, 12, 12)
    if c == 4:
        return line(arc(hline(ic, 1, 13, 6), 7, 6, 4, 4, 180, 360), 7, 10, 7, 13)
    if c == 5:
        return arc(hline(ic, 1, 13, 9), 7, 9, 4, 4, 0, 180)
    if c == 6:
        return hline(hline(ic, 1, 13, 7), 1, 13, 8)
    if c == 7:
        for x0 in (1, 6, 11):
            hline(ic, x0, x0 + 2, 7)
        return hline(ic, 1, 13, 11)
    if c == 8:
        return hline(arc(ic, 7, 7, 4, 4, 0, 180), 1, 13, 11)
    if c == 9:
        hline(poly(ic, [(2, 13), (4, 6), (10, 6), (12, 13)]), 2, 12, 13)
        return bracket(ic, 12, 1, 6, right=True).add(hline(Icon(), 3, 12, 1))
    return ic


def cm_icon(c):
    ic = Icon()
    if c == 1:
        return line(hline(ic, 2, 12, 11), 2, 11, 11, 3)
    if c == 2:
        return line(line(hline(ic, 2, 12, 11), 2, 11, 11, 3), 4, 11, 13, 3)
    if c == 3:
        return arc(ic, 7, 6, 5, 5, 180, 360)
    if c == 4:
        return hline(arc(ic, 7, 5, 5, 4, 180, 360), 2, 12, 11)
    if c == 5:
        return arc(arc(ic, 7, 3, 5, 4, 180, 360), 7, 8, 5, 4, 180, 360)
    if c == 6:
        return arc(arc(ic, 7, 6, 5, 5, 180, 360), 7, 9, 3, 3, 0, 180)
    if c == 7:
        return hline(arc(arc(ic, 4, 5, 3, 3, 180, 360), 10, 5, 3, 3, 180, 360), 1, 13, 11)
    if c == 8:
        arc(ic, 7, 6, 5, 5, 180, 360)
        return line(line(ic, 5, 10, 5, 5), 9, 10, 9, 5)
    if c == 9:
        arc(ic, 7, 6, 5, 5, 180, 360)
        return poly(ic, [(3, 12), (5, 10), (7, 12), (9, 10), (11, 12)])
    return ic


def ch_icon(c):
    ic = Icon()
    if c == 1:
        return line(line(ic, 2, 12, 10, 4), 10, 4, 13, 4)
    if c == 2:
        return arc(line(ic, 2, 12, 10, 4), 10, 7, 3, 3, -90, 90)
    if c == 3:
        return bracket(line(ic, 2, 12, 10, 4), 12, 4, 10, right=True)
    if c == 4:
        return arc(line(ic, 2, 12, 11, 3), 11, 5, 2, 2, -90, 90)
    if c == 5:
        return arc(arrow(ic, 1, 10, 13, 10), 7, 8, 5, 5, 0, 180)
    if c == 6:
        return arc(arrow(ic, 1, 12, 13, 12), 7, 9, 5, 7, 0, 180)
    if c == 7:
        return arc(arc(ic, 4, 9, 3, 5, 0, 180), 10, 9, 3, 5, 0, 180)
    if c == 8:
        return hline(arc(ic, 7, 9, 5, 5, 0, 180), 1, 13, 12)
    if c == 9:
        for x in (3, 7, 11):
            arc(ic, x, 7, 2, 3, 180, 360)
        return ic
    return ic


# ---- state of ground (0901 E, 0975 E'), tendency (0200), station kinds ----------

def ground_icon(code):
    """State of ground without snow 4-9 (E), with snow 11-19 (E' 1-9)."""
    ic = Icon()
    hline(ic, 1, 13, 12)
    if code == 4:  # frozen
        return hline(ic, 1, 13, 10)
    if code == 5:  # glaze
        return wave(ic, 2, 12, 9, 1)
    if code == 6:  # loose dust not covering
        return dot(dot(ic, 5, 9), 10, 9)
    if code == 7:  # thin dust covering
        return hline(ic, 1, 13, 10)
    if code == 8:  # moderate/thick dust
        return hline(hline(ic, 1, 13, 10), 1, 13, 8)
    if code == 9:  # extremely dry, cracks
        return poly(ic, [(3, 12), (5, 9), (7, 12), (9, 9), (11, 12)])
    e = code - 10
    if e == 1:  # ice
        return triangle(ic, ((4, 10), (10, 10), (7, 6)))
    if e == 2:  # compact snow, ice
        return star(triangle(ic, ((2, 10), (8, 10), (5, 6))), 11, 8, False)
    if e == 3:  # wet snow
        return dot(star(ic, 5, 8, False), 10, 8)
    if e <= 9:
        layers = {4: 1, 5: 2, 6: 3, 7: 2, 8: 3, 9: 3}[e]
        for k in range(layers):
            star(ic, 3 + 4 * k, 8, False)
        if e >= 7:
            hline(ic, 1, 13, 4)
        if e == 9:
            arrow(ic, 1, 2, 13, 2)
        return ic
    return ic


def frozen_icon(sign_below_zero):
    ic = hline(hline(Icon(), 1, 13, 12), 1, 13, 9)
    return hline(ic, 3, 11, 5) if sign_below_zero else line(hline(ic, 3, 11, 5), 7, 3, 7, 7)


def tendency_icon(a):
    ic = Icon()
    shapes = {
        0: [(2, 11), (7, 3), (12, 11)],
        1: [(2, 11), (7, 4), (12, 4)],
        2: [(2, 11), (12, 3)],
        3: [(2, 11), (7, 11), (12, 3)],
        4: [(2, 7), (12, 7)],
        5: [(2, 3), (7, 11), (12, 3)],
        6: [(2, 3), (7, 10), (12, 10)],
        7: [(2, 3), (12, 11)],
        8: [(2, 3), (7, 3), (12, 11)],
    }
    return poly(ic, shapes[a])


def station_kind_icon(n):
    ic = Icon()
    if n == 400:  # manned
        return arc(ic, 7, 7, 4, 4, 0, 360)
    if n == 401:  # mountain
        return triangle(ic, ((2, 11), (12, 11), (7, 3)))
    if n == 402:  # listed with a regional mark
        return dot(arc(ic, 7, 7, 4, 4, 0, 360), 7, 7)
    if n == 403:  # aviation report
        return poly(ic, [(3, 3), (11, 3), (11, 11), (3, 11)], closed=True)
    if n == 404:  # special report
        return dot(poly(ic, [(3, 3), (11, 3), (11, 11), (3, 11)], closed=True), 7, 7)
    if n == 405:  # other aviation kinds
        return poly(ic, [(7, 2), (12, 7), (7, 12), (2, 7)], closed=True)
    if n == 406:  # automatic
        arc(ic, 7, 7, 4, 4, 0, 360)
        return line(line(ic, 7, 1, 7, 13), 1, 7, 13, 7)
    return ic


def mobile_icon(n):
    ic = Icon()
    if n == 330:  # ship of another kind
        return poly(ic, [(1, 8), (13, 8), (11, 12), (3, 12)], closed=True)
    if n == 340:  # ship
        poly(ic, [(1, 8), (13, 8), (11, 12), (3, 12)], closed=True)
        return line(hline(ic, 4, 10, 4), 7, 1, 7, 8)
    if n == 350:  # land mobile
        poly(ic, [(2, 4), (12, 4), (12, 10), (2, 10)], closed=True)
        return dot(dot(ic, 4, 12), 10, 12)
    if n == 360:  # drifting buoy
        return line(arc(ic, 7, 9, 4, 3, 0, 360), 7, 1, 7, 6)
    if n == 370:  # platform
        poly(ic, [(2, 3), (12, 3), (12, 6), (2, 6)], closed=True)
        return line(line(ic, 4, 6, 3, 13), 10, 6, 11, 13)
    return ic


def zero_mark():
    return arc(Icon(), 7, 7, 3, 5, 0, 360)


def unknown_mark():
    ic = line(line(Icon(), 3, 3, 11, 11), 3, 11, 11, 3)
    return ic


# ---- the set ---------------------------------------------------------------------

def group_slot(c):
    """Palette slot of the icon's weather group (the program's colour table)."""
    def any_of(ranges):
        return any(lo <= c <= hi for lo, hi in ranges)
    if any_of([(5, 5), (10, 12), (28, 28), (40, 47), (104, 105), (110, 110), (120, 120), (130, 134), (241, 249),
               (324, 324), (331, 331), (333, 333), (341, 348), (403, 403), (405, 408)]):
        return 14
    if any_of([(13, 13), (17, 19), (24, 24), (27, 27), (29, 35), (38, 39), (48, 49), (56, 57), (66, 67), (87, 99),
               (112, 112), (118, 118), (125, 126), (135, 135), (147, 148), (154, 156), (164, 166), (190, 196),
               (199, 199), (206, 211), (219, 219), (278, 279), (281, 281), (284, 293), (329, 329), (339, 339),
               (349, 349), (358, 358), (376, 379), (384, 385), (390, 390), (404, 404)]):
        return 12
    if any_of([(14, 16), (20, 21), (25, 25), (50, 55), (58, 65), (80, 82), (122, 123), (143, 146), (150, 153),
               (157, 158), (160, 163), (180, 184), (280, 280), (325, 326), (328, 328), (335, 336), (338, 338),
               (380, 383), (400, 400)]):
        return 10
    if any_of([(22, 23), (26, 26), (36, 37), (68, 79), (83, 86), (111, 111), (124, 124), (127, 129), (167, 168),
               (170, 178), (185, 189), (227, 227), (239, 239), (259, 259), (269, 269), (282, 283), (322, 323),
               (327, 327), (332, 332), (337, 337), (391, 399), (401, 401)]):
        return 13
    if any_of([(300, 304), (310, 314), (320, 320), (330, 330), (340, 340), (350, 350), (360, 374), (402, 402)]):
        return 11
    return 7


def icon_for(n):
    if n < 100:
        return ww_icon(n)
    if n < 200:
        return ww_icon(WAWA_TO_WW[n - 100]) if n - 100 in WAWA_TO_WW else Icon()
    if n < 300:
        return ww_icon(W1W1_TO_WW[n - 200]) if n - 200 in W1W1_TO_WW else Icon()
    if 300 <= n <= 309:
        return cover(n - 300)
    if 310 <= n <= 319:
        return cover(n - 310, square=True)
    if n == 320:  # no significant cloud
        ic = outline(Icon(), False)
        return hline(ic, 4, 10, 7)
    if n == 321:  # CAVOK
        ic = outline(Icon(), False)
        return line(line(ic, 4, 7, 6, 10), 6, 10, 10, 4)
    if n in (322, 323):
        return frozen_icon(n == 322)
    if 324 <= n <= 329:
        return ground_icon(n - 320)
    if n in (330, 340, 350, 360, 370):
        return mobile_icon(n)
    if 331 <= n <= 339:
        return ground_icon(n - 320)
    if 341 <= n <= 349:
        return cl_icon(n - 340)
    if 351 <= n <= 359:
        return cm_icon(n - 350)
    if 361 <= n <= 369:
        return ch_icon(n - 360)
    if 371 <= n <= 379:
        return tendency_icon(n - 371)
    if 400 <= n <= 406:
        return station_kind_icon(n)
    if n == 409:
        return zero_mark()
    if n == 410:
        return unknown_mark()
    return Icon()


def write_ica(path, icons):
    out = []
    for n in range(411):
        ic = icons[n]
        if not ic.px:
            continue
        out.append("%d %d" % (n, group_slot(n)))
        for y in range(SIDE):
            out.append("".join("1" if (x, y) in ic.px else "." for x in range(SIDE)))
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(out) + "\n")


# Colours of the palette slots on the black background of the pictures.
SLOT_RGB = {7: (192, 192, 192), 10: (0, 255, 0), 11: (0, 255, 255), 12: (255, 0, 0), 13: (255, 0, 255),
            14: (255, 255, 0), 15: (255, 255, 255)}


def write_bmp(path, ic, rgb):
    w = h = 16
    row = bytearray()
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = rgb if (x, y) in ic.px else (0, 0, 0)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_texts(out_dir, texts_module):
    for name, table in texts_module.items():
        with open(os.path.join(out_dir, name), "w", encoding="cp1252", newline="\r\n") as f:
            for n in sorted(table):
                f.write("%d %s\n" % (n, table[n]))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    icons = [icon_for(n) for n in range(411)]
    write_ica(os.path.join(out, "small.ica"), icons)
    lines = []
    for n in range(1, 121):
        if not icons[n].px:
            continue
        name = "w%03d" % n
        lines.append("%d:%s" % (n, name))
        write_bmp(os.path.join(out, name + ".bmp"), icons[n], SLOT_RGB[group_slot(n)])
    with open(os.path.join(out, "ww.ibm"), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import icon_texts
    write_texts(out, icon_texts.TEXTS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
