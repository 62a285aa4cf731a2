#!/usr/bin/python3
"""Reference distances for the distance line, written from the formulas.

The map's distance line works on a sphere of 60 nautical miles per degree of a
great circle. This script takes pairs of stations of the sample catalogue
(demo/wmo/stations.wmo), computes their great-circle distance on that sphere
with the atan2 form of the central angle (accurate for short and antipodal
distances alike) and writes it in nautical miles, kilometres (x 1.852) and
statute miles (x 1.852 / 1.609) to tests/data/nav/distances.csv.

Run from the source root:  python3 tests/tools/nav_reference.py
"""
import math
import os

PAIRS = [("725300", "725340"),  # Chicago O'Hare - Midway: below 100 in every unit
         ("725300", "744660"),  # O'Hare - Wolcott: around 100
         ("725300", "725030"),  # O'Hare - La Guardia
         ("725300", "722950"),  # O'Hare - Los Angeles
         ("037720", "103840"),  # London Heathrow - Berlin Tempelhof
         ("476710", "947670"),  # Tokyo - Sydney, across the equator
         ("912850", "476710")]  # Hilo - Tokyo, towards the date line


def catalogue(path):
    pos = {}
    with open(path, encoding="cp1252") as f:
        for line in f:
            w = line.split()
            if len(w) > 5 and w[0].isdigit():
                pos[w[0]] = (float(w[4]), float(w[5]))
    return pos


def central_angle_deg(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dl = math.radians(lon2 - lon1)
    y = math.hypot(math.cos(p2) * math.sin(dl),
                   math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(dl))
    x = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return math.degrees(math.atan2(y, x))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pos = catalogue(os.path.join(root, "demo", "wmo", "stations.wmo"))
    out = os.path.join(root, "tests", "data", "nav", "distances.csv")
    with open(out, "w") as f:
        f.write("# from,to,lat1,lon1,lat2,lon2,nm,km,sm (tests/tools/nav_reference.py)\n")
        for a, b in PAIRS:
            (lat1, lon1), (lat2, lon2) = pos[a], pos[b]
            nm = central_angle_deg(lat1, lon1, lat2, lon2) * 60.0
            f.write("%s,%s,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n" %
                    (a, b, lat1, lon1, lat2, lon2, nm, nm * 1.852, nm * 1.852 / 1.609))


if __name__ == "__main__":
    main()
