#!/usr/bin/env python3
"""Writes demo/cli/klima.dat: SYNTHETIC climate normals for about twenty demo
stations, not observed values. Standard Python only.

    python3 tools/demo/make_climate.py STATIONS.TXT OUT.DAT

Rule, per station (latitude phi in degrees, elevation h in metres):
  annual mean   T  = 27 - 0.45 * (|phi| - 20) - 0.0065 * h
  amplitude     A  = 4 + 0.4 * (|phi| - 20), plus 3 inland
  month m       Tm = T - A * cos(2 pi (m - 1) / 12)   (coldest in January)
  fields 0..4   Tm - 12 - A/5, Tm - 5, Tm, Tm + 5, Tm + 12 + A/5
  field 5       precipitation 70 + 25 cos(2 pi (m - 6) / 12) mm, 40 % less west of 100 W
  field 6       days with precipitation = precipitation / 7
  field 7       relative humidity 70 + 8 cos(2 pi (m - 1) / 12) %
  field 8       sunshine 7 - 3 cos(2 pi (m - 1) / 12) hours a day (0 for SLC: no data)
  field 9       water temperature T - 0.6 A cos(2 pi (m - 2) / 12) at the coast, 99 inland
The year line holds the absolute extremes, the means and the sums.
"""
import math
import sys

STATIONS = ["ORD", "BOS", "JFK", "DEN", "ATL", "MIA", "DFW", "SEA", "SFO", "LAX",
            "PHX", "MSP", "DTW", "STL", "MSY", "BNA", "CLE", "PIT", "IAD", "SLC"]
COAST = {"BOS", "JFK", "MIA", "SEA", "SFO", "LAX", "MSY"}
NO_SUN = {"SLC"}


def catalogue(path):
    out = {}
    for line in open(path, encoding="latin-1"):
        if line.startswith("!") or len(line) < 62:
            continue
        iata, wmo = line[26:30].strip(), line[32:37].strip()
        if iata in STATIONS and wmo.isdigit() and iata not in out:
            lat = int(line[39:41]) * 100 + int(line[42:44])
            lon = int(line[47:50]) * 100 + int(line[51:53])
            if line[44] == "S":
                lat = -lat
            if line[53] == "W":
                lon = -lon
            out[iata] = (line[3:19].strip(), line[20:24].strip(), wmo, lat, lon, int(line[55:59]))
    return out


def fmt(v):
    return f"{v:.1f}"


def station_lines(iata, rec):
    name, icao, wmo, lat, lon, elev = rec
    phi = abs(lat) / 100.0
    t = 27 - 0.45 * (phi - 20) - 0.0065 * elev
    a = 4 + 0.4 * (phi - 20) + (0 if iata in COAST else 3)
    dry = 0.6 if lon < -10000 else 1.0
    lines = [f"{wmo}0 {iata} {icao[1:]} {lat} {lon} {elev}m RD{wmo} {name}",
             "MM from to n TAmin TNmean Tmean TXmean TAmax RR RRd RH SSD TW  SYNTHETIC - not observed"]
    months = []
    for m in range(1, 13):
        c = math.cos(2 * math.pi * (m - 1) / 12)
        tm = t - a * c
        rr = (70 + 25 * math.cos(2 * math.pi * (m - 6) / 12)) * dry
        f = [tm - 12 - a / 5, tm - 5, tm, tm + 5, tm + 12 + a / 5, rr, rr / 7, 70 + 8 * c,
             0.0 if iata in NO_SUN else 7 - 3 * c,
             t - 0.6 * a * math.cos(2 * math.pi * (m - 2) / 12) if iata in COAST else 99.0]
        months.append([round(v, 1) for v in f])
    for m, f in enumerate(months, 1):
        lines.append(f"{m:02d} 1991 2020 30 " + " ".join(fmt(v) for v in f))
    year = [min(f[0] for f in months)] + [sum(f[i] for f in months) / 12 for i in (1, 2, 3)] + \
           [max(f[4] for f in months), sum(f[5] for f in months), sum(f[6] for f in months),
            sum(f[7] for f in months) / 12, sum(f[8] for f in months) / 12,
            sum(f[9] for f in months) / 12 if iata in COAST else 99.0]
    lines.append("13 1991 2020 30 " + " ".join(fmt(round(v, 1)) for v in year))
    return lines


def main(stations, out):
    cat = catalogue(stations)
    lines = []
    for iata in STATIONS:
        if iata in cat:
            lines += station_lines(iata, cat[iata])
    with open(out, "w", encoding="cp1252", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
