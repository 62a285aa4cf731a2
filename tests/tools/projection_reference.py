#!/usr/bin/python3
"""Reference pixels of map positions on several map frames, projected by PROJ
(python3-pyproj). Writes tests/data/surface/projection_reference.csv.

The PROJ coordinates are scaled into the frame's pixels the way the map frame
defines its picture (bounds at the edges for flat maps; pole distance scaled by
k on polar maps). Values are not rounded: the test allows half a pixel."""
import math
import os
from pyproj import Proj

OUT = os.path.join(os.path.dirname(__file__), '..', 'data', 'surface', 'projection_reference.csv')

# name, projection, west, east, north, south, width, height, hemisphere, centre
FRAMES = [
    ('world_platt', 0, -180, 180, 80, -80, 800, 400, 1, 0),
    ('dateline_platt', 0, 100, 260, 70, -10, 1000, 500, 1, 0),
    ('europe_merc', 1, -30, 40, 72, 30, 1920, 1080, 1, 0),
    ('world_merc', 1, -180, 180, 80, -80, 1200, 900, 1, 0),
    ('north_stereo', 2, -60, 60, 95, 30, 800, 600, 1, 10),
    ('north_polar', 3, -180, 180, 90, 30, 1000, 1000, 1, 0),
    ('south_polar', 3, -180, 180, -30, -90, 900, 700, -1, 20),
    ('south_stereo', 2, -100, 20, -10, -95, 800, 600, -1, -60),
]


def frame_pixels(f, lon, lat):
    name, proj, west, east, north, south, w, h, s, centre = f
    span = east - west
    if proj in (0, 1):
        mid = (west + east) / 2.0
        kind = 'eqc' if proj == 0 else 'merc'
        p = Proj('+proj=%s +R=1 +lon_0=%r +over' % (kind, mid))
        X, Y = p(lon, lat)
        # continue longitudes across the date line relative to the frame centre
        half = math.radians(span) / 2
        if X < -math.pi:
            X += 2 * math.pi
        px = (X + half) / (2 * half) * w
        if proj == 0:
            py = (lat - north) * h / (south - north)
        else:
            _, Yn = p(mid, north)
            _, Ys = p(mid, south)
            py = (1 - (Y - Ys) / (Yn - Ys)) * h
        return px, py
    R = 360000.0 / (2 * math.pi * span)
    lat0 = 90 if s == 1 else -90
    p = Proj('+proj=stere +R=1 +k_0=1 +lat_0=%d +lon_0=%r +over' % (lat0, centre))
    X, Y = p(lon, lat)
    # PROJ's pole distance is 2 tan(pi/4 - |phi|/2); the frame's is R tan(...)
    if s == 1:
        rho_top = R * math.tan(math.radians((90 - north) / 2))
        rho_bottom = R * math.tan(math.radians((90 - south) / 2))
        y0 = 0
    else:
        rho_top = R * math.tan(math.radians((-90 - south) / 2))
        rho_bottom = R * math.tan(math.radians((-90 - north) / 2))
        y0 = h
    if proj == 2:
        k = abs(h / (rho_bottom - rho_top)) * 1.2
    else:
        rho_top = 0
        k = abs(h / (2 * rho_bottom))
        y0 = h // 2
    px = w // 2 + k * R / 2 * X
    py = y0 + k * (-R / 2 * Y - rho_top)
    return px, py


def points(f):
    name, proj, west, east, north, south, w, h, s, centre = f
    pts = []
    if proj in (0, 1):
        for i in range(1, 8):
            for j in range(1, 6):
                lon = west + (east - west) * i / 8.0 + 0.37
                lat = south + (north - south) * j / 6.0 - 0.21
                if lon > 180:
                    lon -= 360
                pts.append((lon, lat))
    else:
        lo, hi = (min(north, 90), max(south, 5)) if s == 1 else (max(south, -90), min(north, -5))
        for lon in range(-175, 180, 35):
            for j in range(1, 6):
                lat = hi + (lo - hi) * j / 6.0
                pts.append((lon + 0.5, lat))
    return pts


def main():
    with open(OUT, 'w') as out:
        out.write('# frame,projection,west,east,north,south,width,height,hemisphere,centre,lon,lat,x,y\n')
        for f in FRAMES:
            for lon, lat in points(f):
                x, y = frame_pixels(f, lon, lat)
                out.write('%s,%d,%r,%r,%r,%r,%d,%d,%d,%r,%.6f,%.6f,%.4f,%.4f\n' % (f + (lon, lat, x, y)))


if __name__ == '__main__':
    main()
