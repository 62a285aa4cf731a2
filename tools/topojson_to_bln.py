#!/usr/bin/python3
"""Converts Natural Earth TopoJSON of the npm package world-atlas (public domain
data) into a polygon file of the map background ("bln" format): a header line
"west east north south detail", then records of "count code" followed by that
many "longitude latitude" lines.

Coastlines come from the land object (code 9), country boundaries from the arcs
that two countries share (code 2).

    topojson_to_bln.py LAND.json COUNTRIES.json OUT.bln [--detail N] [--bounds W E N S]

Get the data with:  cd /tmp && npm pack world-atlas && tar xzf world-atlas-*.tgz
(package/land-50m.json, package/countries-50m.json, also 110m and 10m)."""
import argparse
import json


def decode_arcs(topo):
    tr = topo.get('transform')
    arcs = []
    for arc in topo['arcs']:
        pts, x, y = [], 0, 0
        for p in arc:
            if tr:
                x += p[0]
                y += p[1]
                pts.append((x * tr['scale'][0] + tr['translate'][0], y * tr['scale'][1] + tr['translate'][1]))
            else:
                pts.append((p[0], p[1]))
        arcs.append(pts)
    return arcs


def ring_points(arcs, ring):
    out = []
    for i in ring:
        pts = arcs[i] if i >= 0 else list(reversed(arcs[~i]))
        out.extend(pts if not out else pts[1:])
    return out


def polygons_of(geom):
    t = geom.get('type')
    if t == 'Polygon':
        return [geom['arcs']]
    if t == 'MultiPolygon':
        return geom['arcs']
    if t == 'GeometryCollection':
        return [p for g in geom['geometries'] for p in polygons_of(g)]
    return []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('land')
    ap.add_argument('countries')
    ap.add_argument('out')
    ap.add_argument('--detail', type=int, default=0)
    ap.add_argument('--bounds', type=float, nargs=4, default=[-180, 180, 89, -89])
    a = ap.parse_args()
    w, e, n, s = a.bounds

    records = []
    land = json.load(open(a.land))
    arcs = decode_arcs(land)
    for poly in polygons_of(land['objects']['land']):
        for ring in poly:
            records.append((9, ring_points(arcs, ring)))

    countries = json.load(open(a.countries))
    carcs = decode_arcs(countries)
    owners = {}
    for k, g in enumerate(countries['objects']['countries']['geometries']):
        for poly in polygons_of(g):
            for ring in poly:
                for i in ring:
                    owners.setdefault(i if i >= 0 else ~i, set()).add(k)
    for i, who in sorted(owners.items()):
        if len(who) > 1:
            records.append((2, carcs[i]))

    def inside(p):
        return w <= p[0] <= e and s <= p[1] <= n

    def pieces(pts):
        # a line that leaves the area and comes back becomes two records, never one joined across the gap
        run = []
        for p in pts:
            if inside(p):
                run.append(p)
            else:
                if len(run) > 1:
                    yield run
                run = []
        if len(run) > 1:
            yield run

    with open(a.out, 'w', newline='\r\n') as f:
        f.write('%g %g %g %g %d\n' % (w, e, n, s, a.detail))
        for code, pts in records:
            for run in pieces(pts) if [w, e, n, s] != [-180, 180, 89, -89] else [pts]:
                f.write('%d %d\n' % (len(run), code))
                for x, y in run:
                    f.write('%.3f %.3f\n' % (x, y))

if __name__ == '__main__':
    main()
