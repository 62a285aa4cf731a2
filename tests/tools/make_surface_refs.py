#!/usr/bin/python3
"""Reference values of the surface map codes for the demo term 1993-03-12 12 UTC.

Computed from the observations the demo archive is built from (../shared/data/sfc_obs.csv),
independently of the program:
  t, td, spread  degC from the reported degF, one decimal
  rh             the CSV's own relative humidity (%)
  dt             temperature change against the one report of 11 UTC (empty when the
                 station has none or several reports within 14 minutes of 11 UTC)
  rr1h           one-hour precipitation in mm (p01i x 25.4)
  wchill         wind chill, published 2001 formula (T <= 10 degC, V > 4.8 km/h)
  colour         aviation colour state, published NATO thresholds, from the visibility
                 and the lowest layer of 4 eighths or more (FEW 2, SCT 4, BKN 6, OVC 8, VV 9);
                 empty when such a layer has no base and none below it has one, and
                 when the report gives no sky group at all (its ceiling is not known)
  rise, set      sunrise and sunset within the UTC day 1993-03-12 in minutes (PyEphem,
                 python3-ephem; horizon -0:50, no refraction model); "none" when the
                 event does not happen in that UTC day (a western sunset after 24 UTC)

Run with Debian's python3 (python3-ephem):
    /usr/bin/python3 tests/tools/make_surface_refs.py [sfc_obs.csv] > tests/data/surface_refs_1993031212.csv
"""
import csv
import math
import os
import sys
from datetime import datetime, timedelta

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CSV = os.path.join(HERE, "..", "..", "..", "..", "shared", "data", "sfc_obs.csv")

EIGHTHS = {"FEW": 2, "SCT": 4, "BKN": 6, "OVC": 8, "VV": 9}
# (state, minimum visibility km, minimum ceiling ft), best first
NATO = [("BLU", 8.0, 2500), ("WHT", 5.0, 1500), ("GRN", 3.7, 700), ("YLO", 1.6, 300), ("AMB", 0.8, 200)]


def num(s):
    try:
        v = float(s)
    except ValueError:
        return None
    return v if math.isfinite(v) else None


def celsius(f):
    return (f - 32.0) * 5.0 / 9.0


def wind_chill(t, kt):
    v = kt * 1.852
    if t > 10.0 or v <= 4.8:
        return None
    p = v ** 0.16
    return 13.12 + 0.6215 * t - 11.37 * p + 0.3965 * t * p


def colour_state(row):
    vis = num(row["vsby"])
    if vis is None:
        return ""
    vis_km = vis * 1.609344
    if all(not row["skyc%d" % k].strip() for k in range(1, 5)):
        return ""  # no sky group: nothing is known of the cloud
    ceiling = math.inf
    base_missing = False
    for k in range(1, 5):
        cover = EIGHTHS.get(row["skyc%d" % k].strip(), -1)
        base = num(row["skyl%d" % k])
        if cover >= 4:
            if base is None:
                base_missing = True
            else:
                ceiling = min(ceiling, base)
    if base_missing and ceiling == math.inf:
        return ""  # a layer thick enough for a ceiling without its base: the ceiling is not known
    for state, vmin, cmin in NATO:
        if vis_km >= vmin and ceiling >= cmin:
            return state
    return "RED"


def sun_minutes(lat, lon):
    obs = ephem.Observer()
    obs.lat, obs.lon = str(lat), str(lon)
    obs.pressure = 0
    obs.horizon = "-0:50"
    day = datetime(1993, 3, 12)
    obs.date = ephem.Date(day)
    out = []
    for event in (obs.next_rising, obs.next_setting):
        try:
            t = ephem.Date(event(ephem.Sun(), start=obs.date)).datetime()
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            out.append("none")
            continue
        out.append("%.1f" % ((t - day).total_seconds() / 60.0) if t < day + timedelta(days=1) else "none")
    return out


def fmt(v):
    return "" if v is None else "%.1f" % v


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_CSV
    at12, near11 = {}, {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            valid = datetime.strptime(row["valid"], "%Y-%m-%d %H:%M:%S")
            st = row["station"]
            if valid == datetime(1993, 3, 12, 12):
                at12.setdefault(st, row)
            elif abs((valid - datetime(1993, 3, 12, 11)).total_seconds()) < 0.01 * 86400:
                near11.setdefault(st, []).append(row)
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["station", "lat", "lon", "t", "td", "spread", "rh", "dt", "rr1h", "wchill", "colour", "rise", "set"])
    for st in sorted(at12):
        row = at12[st]
        lat, lon = num(row["lat"]), num(row["lon"])
        tf, tdf = num(row["tmpf"]), num(row["dwpf"])
        t = celsius(tf) if tf is not None else None
        td = celsius(tdf) if tdf is not None else None
        spread = t - td if t is not None and td is not None else None
        rh = num(row["relh"])
        dt = None
        before = near11.get(st, [])
        if t is not None and len(before) == 1 and num(before[0]["tmpf"]) is not None:
            dt = t - celsius(num(before[0]["tmpf"]))
        p1 = num(row["p01i"])
        rr = p1 * 25.4 if p1 is not None else None
        kt = num(row["sknt"])
        wc = wind_chill(t, kt) if t is not None and kt is not None else None
        rise, sset = sun_minutes(lat, lon)
        w.writerow([st, "%.4f" % lat, "%.4f" % lon, fmt(t), fmt(td), fmt(spread), fmt(rh), fmt(dt), fmt(rr), fmt(wc),
                    colour_state(row), rise, sset])


if __name__ == "__main__":
    main()
