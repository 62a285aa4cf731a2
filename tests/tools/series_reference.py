#!/usr/bin/env python3
"""Reference series of demo stations from the observation table.

For each station: the report times of 12 March 1993 (newest first) with
temperature and dew point (tenths of a degree C), wind direction (degrees),
speed (knots) and sea-level pressure (tenths of hPa, 9999 missing), and the
temperature range the series gives (lowest dew point, highest temperature,
degrees C rounded outward to even numbers). Written once into
tests/data/surface/series_<wmo>.txt; the test run does not need Python.

usage: series_reference.py ../shared/data/sfc_obs.csv tests/data/surface
"""
import csv
import math
import os
import sys

STATIONS = {"BOS": "72509", "DCA": "72405", "MWN": "72613"}


def tenths_c(f):
    # the record writer: tenths of a degree C, halves to even
    return round((f - 32.0) * 5.0 / 9.0 * 10.0)


def round_up2(x):
    return round(x / 2 + 0.5) * 2


def round_down2(x):
    return round(x / 2 - 0.5) * 2


def main(csv_path, out_dir):
    rows = {k: {} for k in STATIONS}
    with open(csv_path, newline="") as f:
        for r in csv.DictReader(f):
            st = r["station"]
            if st not in STATIONS or not r["valid"].startswith("1993-03-12"):
                continue
            rows[st].setdefault(r["valid"], r)  # the first of a time is kept
    for st, wmo in STATIONS.items():
        times = sorted(rows[st], reverse=True)
        low, high = 9999, -9999
        for t in times:
            r = rows[st][t]
            if r["dwpf"]:
                td = tenths_c(float(r["dwpf"]))
                if -300 < td < 300:
                    low = min(low, td)
            if r["tmpf"]:
                tt = tenths_c(float(r["tmpf"]))
                if -500 < tt < 500:
                    high = max(high, tt)
        with open(os.path.join(out_dir, "series_%s.txt" % wmo), "w") as out:
            out.write("# from sfc_obs.csv by tests/tools/series_reference.py\n")
            out.write("range %d %d\n" % (round_down2(low / 10.0), round_up2(high / 10.0)))
            for t in times:
                r = rows[st][t]
                out.write("%s%s%s%s%s %s %s %s %s %s\n" % (
                    t[0:4], t[5:7], t[8:10], t[11:13], t[14:16],
                    tenths_c(float(r["tmpf"])) if r["tmpf"] else 9999,
                    tenths_c(float(r["dwpf"])) if r["dwpf"] else 9999,
                    round(float(r["drct"])) if r["drct"] else 9999,
                    round(float(r["sknt"])) if r["sknt"] else 9999,
                    round(float(r["mslp"]) * 10) if r["mslp"] else 9999))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
