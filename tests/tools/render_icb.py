#!/usr/bin/python3
"""Renders an ICB icon file from its bytes alone (independent of the program's
reader) into a greyscale PNG: icon n sits in the 16 x 16 cell of column n mod 20,
row n div 20, its pixel (c, r) at the cell's (c, r); a drawn pixel holds its
palette slot + 1, a transparent one 0.

    render_icb.py demo/icn/small.icb tests/data/icons/small_icb.png
Needs python3-pil.
"""
import sys

from PIL import Image

RECORDS, SIZE, SIDE, CELL, COLUMNS = 411, 229, 15, 16, 20


def main(src, dst):
    data = open(src, "rb").read()
    if len(data) < RECORDS * SIZE:
        sys.exit("short ICB file")
    rows = (RECORDS + COLUMNS - 1) // COLUMNS
    img = Image.new("L", (COLUMNS * CELL, rows * CELL), 0)
    px = img.load()
    for n in range(RECORDS):
        rec = data[n * SIZE:(n + 1) * SIZE]
        ox, oy = (n % COLUMNS) * CELL, (n // COLUMNS) * CELL
        for c in range(SIDE):
            for r in range(SIDE):
                v = rec[4 + c * SIDE + r]
                if 1 <= v <= 4:
                    px[ox + c, oy + r] = rec[v - 1] + 1
    img.save(dst)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
