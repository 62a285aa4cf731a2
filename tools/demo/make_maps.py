#!/usr/bin/python3
"""Draws the picture maps of the sample home directory and their definition
file "map.cfg" from Natural Earth data (npm package world-atlas, public
domain): land on sea with country borders, plate carree ("Platt").

    make_maps.py WORLD_ATLAS_DIR MAP_DIR

Needs python3-pil. The sea is pure blue and the land pure green, the colours
the program detects on a picture map."""
import json
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import topojson_to_bln as topo  # noqa: E402


SEA = (0, 0, 191)
LAND = (0, 128, 0)
BORDER = (0, 0, 0)

# name, picture, west, east, north, south, projection, centre meridian, width, height, data scale
MAPS = [
    ('North_America', 'namerica', -130.0, -60.0, 55.0, 20.0, 0, -95, 800, 520, '50m'),
    ('World', 'world', -180.0, 180.0, 90.0, -90.0, 0, 0, 800, 400, '110m'),
]


def draw(atlas, west, east, north, south, width, height, scale):
    def xy(p):
        return ((p[0] - west) * width / (east - west), (north - p[1]) * height / (north - south))

    img = Image.new('RGB', (width, height), SEA)
    d = ImageDraw.Draw(img)
    land = json.load(open(os.path.join(atlas, 'land-%s.json' % scale)))
    arcs = topo.decode_arcs(land)
    for poly in topo.polygons_of(land['objects']['land']):
        for k, ring in enumerate(poly):
            pts = [xy(p) for p in topo.ring_points(arcs, ring)]
            if len(pts) > 2:
                d.polygon(pts, fill=LAND if k == 0 else SEA)  # later rings are lakes
    countries = json.load(open(os.path.join(atlas, 'countries-%s.json' % scale)))
    carcs = topo.decode_arcs(countries)
    owners = {}
    for k, g in enumerate(countries['objects']['countries']['geometries']):
        for poly in topo.polygons_of(g):
            for ring in poly:
                for i in ring:
                    owners.setdefault(i if i >= 0 else ~i, set()).add(k)
    for i, who in sorted(owners.items()):
        if len(who) > 1:
            d.line([xy(p) for p in carcs[i]], fill=BORDER, width=1)
    # few colours: a small, exact palette
    return img.convert('P', palette=Image.ADAPTIVE, colors=4)


def main():
    atlas, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    lines = []
    for name, pic, w, e, n, s, proj, centre, width, height, scale in MAPS:
        draw(atlas, w, e, n, s, width, height, scale).save(os.path.join(out, pic + '.gif'))
        lines.append('%s %s %9.3f%9.3f%8.3f%8.3f%3d%5d%5d%5d' % (name, pic, w, e, n, s, proj, centre, width, height))
    with open(os.path.join(out, 'map.cfg'), 'w', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
