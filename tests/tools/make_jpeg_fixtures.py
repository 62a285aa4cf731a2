#!/usr/bin/python3
"""Writes the small JPEG pictures the picture-loader tests decode.

Run once with Debian's python3 (python3-pil); the output is committed under
tests/data/mapdefs/. Each picture is 16 x 8 pixels: the left half red, the
right half blue (grey levels 40 and 200 for the greyscale one).
"""
import os
from PIL import Image

out = os.path.join(os.path.dirname(__file__), "..", "data", "mapdefs")


def halves(mode, left, right):
    img = Image.new(mode, (16, 8), left)
    img.paste(right, (8, 0, 16, 8))
    return img


halves("RGB", (255, 0, 0), (0, 0, 255)).save(os.path.join(out, "halves.jpg"), quality=95)
halves("L", 40, 200).save(os.path.join(out, "grey.jpeg"), quality=95)
halves("CMYK", (0, 255, 255, 0), (255, 255, 0, 0)).save(os.path.join(out, "cmyk.jpg"), quality=95)
