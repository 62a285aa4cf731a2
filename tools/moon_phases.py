#!/usr/bin/python3
"""Draws the Moon phase pictures moon0.bmp .. moon8.bmp (eighths of the lunation,
0 and 8 new moon, 4 full moon, lit side on the right while waxing as seen from the
north). Our own drawing, no outside source:
    /usr/bin/python3 tools/moon_phases.py demo/bmp
"""
import math
import os
import struct
import sys

SIZE = 48
LIT = (236, 232, 200)
DARK = (70, 70, 80)
BACK = (255, 255, 255)
RIM = (150, 150, 150)


def pixel(k, px, py):
    r = SIZE / 2 - 2
    x = (px + 0.5 - SIZE / 2) / r
    y = (py + 0.5 - SIZE / 2) / r
    d = math.hypot(x, y)
    if d > 1.0 + 1.0 / r:
        return BACK
    if d > 1.0:
        return RIM
    half = math.sqrt(max(0.0, 1.0 - y * y))
    theta = math.radians(45.0 * k)
    if k <= 4:
        lit = x > half * math.cos(theta)
    else:
        lit = x < -half * math.cos(theta)
    return LIT if lit else DARK


def write_bmp(path, k):
    row = SIZE * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for py in range(SIZE - 1, -1, -1):  # bottom-up rows
        for px in range(SIZE):
            r, g, b = pixel(k, px, py)
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "demo/bmp"
    os.makedirs(out, exist_ok=True)
    for k in range(9):
        write_bmp(os.path.join(out, "moon%d.bmp" % k), k)


if __name__ == "__main__":
    main()
