#!/usr/bin/python3
"""Builds the GIF fixtures of tests/data/gif once; the results are committed.

Text dumps in tests/data/gif/dumps go through giflib's gifbuild; further
pictures come from PIL (python3-pil), ImageMagick and gifsicle when installed.
Run from the source tree: /usr/bin/python3 tests/tools/make_gif_fixtures.py
"""
import os
import shutil
import subprocess

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'gif')
DUMPS = os.path.join(OUT, 'dumps')


def gifbuild():
    for name in sorted(os.listdir(DUMPS)):
        if not name.endswith('.txt'):
            continue
        with open(os.path.join(DUMPS, name), 'rb') as src:
            data = subprocess.run(['gifbuild'], stdin=src, stdout=subprocess.PIPE, check=True).stdout
        with open(os.path.join(OUT, name[:-4] + '.gif'), 'wb') as f:
            f.write(data)


def pil():
    pal = [255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]
    # transparency and a comment ahead of the image
    im = Image.new('P', (6, 5))
    im.putpalette(pal)
    im.putdata([(x + 2 * y) % 4 for y in range(5) for x in range(6)])
    im.save(os.path.join(OUT, 'pil_transparent.gif'), transparency=2, comment=b'made by PIL')
    # three frames of 100, 200 and 300 ms, two rounds
    frames = []
    for i in range(3):
        f = Image.new('P', (3, 2))
        f.putpalette(pal)
        f.putdata([i] * 6)
        frames.append(f)
    frames[0].save(os.path.join(OUT, 'pil_animated.gif'), save_all=True, append_images=frames[1:],
                   duration=[100, 200, 300], loop=2, optimize=False, disposal=1)
    # a photo-like picture in 256 adaptive colours
    photo = Image.new('RGB', (64, 48))
    photo.putdata([((x * 4 + y) % 256, (y * 5 + x * x // 16) % 256, (x * y) % 256) for y in range(48) for x in range(64)])
    photo.convert('P', palette=Image.ADAPTIVE, colors=256).save(os.path.join(OUT, 'pil_photo.gif'), interlace=True)


def imagemagick():
    if not shutil.which('convert') or subprocess.run(['convert', '-version'], stdout=subprocess.PIPE).returncode:
        return
    subprocess.run(['convert', '-size', '40x30', 'gradient:red-blue', '-interlace', 'GIF',
                    os.path.join(OUT, 'im_interlaced.gif')], check=True)
    subprocess.run(['convert', '-delay', '10', '-size', '8x8', 'xc:red', 'xc:lime', 'xc:blue', '-loop', '0',
                    os.path.join(OUT, 'im_animated.gif')], check=True)


def gifsicle():
    if not shutil.which('gifsicle'):
        return
    subprocess.run(['gifsicle', '-O3', '--colors', '4', os.path.join(OUT, 'pil_photo.gif'), '-o',
                    os.path.join(OUT, 'gifsicle_photo.gif')], check=True)


if __name__ == '__main__':
    gifbuild()
    pil()
    imagemagick()
    gifsicle()
