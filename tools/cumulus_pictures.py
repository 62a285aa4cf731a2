#!/usr/bin/python3
"""Draws the six cumulus pictures of the convection chart as GIF files:
cuhum1, cuhum2 (humilis), cumed1, cumed2 (mediocris), cucon (congestus) and
cb (cumulonimbus with its anvil). Our own drawing, white background, flat base
on the bottom row:
    /usr/bin/python3 tools/cumulus_pictures.py demo/bmp
"""
import os
import sys

from PIL import Image, ImageDraw

WHITE = (255, 255, 255)
CLOUD = (236, 238, 242)
SHADE = (196, 200, 210)
EDGE = (120, 124, 136)
DARK = (150, 152, 164)

# name: (width, height, towers as (centre x, top y, radius) in fractions of the size)
PICTURES = {
    "cuhum1": (40, 20, [(0.35, 0.35, 0.30), (0.62, 0.45, 0.25)]),
    "cuhum2": (56, 28, [(0.28, 0.40, 0.24), (0.50, 0.20, 0.30), (0.74, 0.42, 0.22)]),
    "cumed1": (64, 44, [(0.30, 0.40, 0.22), (0.52, 0.18, 0.26), (0.74, 0.42, 0.20)]),
    "cumed2": (72, 60, [(0.28, 0.45, 0.20), (0.50, 0.12, 0.24), (0.72, 0.35, 0.22)]),
    "cucon": (80, 96, [(0.30, 0.55, 0.20), (0.50, 0.08, 0.22), (0.70, 0.35, 0.20), (0.46, 0.32, 0.24)]),
    "cb": (120, 140, [(0.32, 0.60, 0.16), (0.50, 0.30, 0.18), (0.68, 0.55, 0.16), (0.50, 0.52, 0.20)]),
}


def tower(draw, w, h, cx, top, r, fill):
    x = cx * w
    rad = r * w
    y0 = top * h
    # a column from the bubble top down to the base, rounded at the top
    draw.rectangle([x - rad, y0 + rad, x + rad, h - 2], fill=fill)
    draw.ellipse([x - rad, y0, x + rad, y0 + 2 * rad], fill=fill)


def picture(name):
    w, h, towers = PICTURES[name]
    img = Image.new("RGB", (w, h), WHITE)
    d = ImageDraw.Draw(img)
    if name == "cb":
        # the anvil: a flat, wide top spreading downwind
        d.polygon([(0.10 * w, 0.14 * h), (0.95 * w, 0.06 * h), (0.80 * w, 0.20 * h), (0.58 * w, 0.26 * h),
                   (0.42 * w, 0.26 * h), (0.25 * w, 0.22 * h)], fill=CLOUD, outline=EDGE)
        d.rectangle([0.36 * w, 0.22 * h, 0.64 * w, h - 2], fill=CLOUD)
    for cx, top, r in towers:
        tower(d, w, h, cx, top, r + 0.02, EDGE)
    for cx, top, r in towers:
        tower(d, w, h, cx, top, r, CLOUD)
    # shaded, flat base
    d.rectangle([0.12 * w, h - max(3, h // 8), 0.88 * w, h - 2], fill=DARK if name == "cb" else SHADE)
    d.line([(0.10 * w, h - 1), (0.90 * w, h - 1)], fill=EDGE)
    if name == "cb":
        for i in range(5):  # rain shafts below the base
            x = (0.30 + 0.1 * i) * w
            d.line([(x, h - 3), (x - 3, h - 1)], fill=EDGE)
    return img.convert("P", palette=Image.ADAPTIVE, colors=16)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "demo/bmp"
    os.makedirs(out, exist_ok=True)
    for name in PICTURES:
        picture(name).save(os.path.join(out, name + ".gif"), optimize=False)


if __name__ == "__main__":
    main()
