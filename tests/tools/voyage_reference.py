"""Counts of the voyage statistics for the demo's 12 UTC file, computed from
the public surface data: the reports the demo archive files under that term
(slot of 11:45 to 12:44 UTC on 12 March 1993, exact duplicate rows once) and
their wind-direction and significant-weather classes (reports of stations the
demo catalogue lacks are left out, as the demo maker does).

    voyage_reference.py SFC_OBS_CSV   -> prints the two rows of counts
"""
import csv
import datetime
import sys

# Stations the demo catalogue lacks: the demo maker leaves their reports out.
NOT_IN_CATALOGUE = {"HEQ", "STK"}

WIND = [(0, 20), (30, 60), (70, 110), (120, 150), (160, 200), (210, 240), (250, 290), (300, 330)]


def wind_class(row):
    if not row[7].strip():
        return 9  # missing
    d = int(round(float(row[7]) / 10.0)) * 10
    if d == 990:
        return 8
    if 340 <= d <= 360:
        return 0
    for i, (a, b) in enumerate(WIND):
        if a <= d <= b:
            return i
    return 9


def weather_class(row):
    try:
        ww = int(row[26].strip())
    except ValueError:
        return 8
    if not 0 <= ww <= 99:
        return 8
    def within(a, b):
        return a <= ww <= b
    if ww == 28 or within(40, 49):
        return 0
    if ww == 20 or within(50, 55) or ww in (58, 59):
        return 1
    if within(14, 16) or ww == 21 or within(60, 65) or ww == 68:
        return 2
    if ww in (24, 56, 57, 66, 67):
        return 3
    if within(76, 79):
        return 4
    if within(22, 23) or within(36, 39) or within(69, 75):
        return 5
    if within(25, 27) or within(80, 90):
        return 6
    if ww in (13, 17, 29) or within(91, 99):
        return 7
    return 8


def main(path):
    seen = set()
    wind = [0] * 10
    weather = [0] * 9
    with open(path, newline="") as f:
        lines = f.read().split("\n")
    for line in lines[1:]:
        line = line.rstrip("\r")
        if not line or line in seen:
            continue
        seen.add(line)
        row = next(csv.reader([line]))
        if row[0] in NOT_IN_CATALOGUE:
            continue
        t = datetime.datetime.strptime(row[1], "%Y-%m-%d %H:%M:%S")
        if t.date() != datetime.date(1993, 3, 12):
            continue
        m = t.hour * 60 + t.minute
        if not 11 * 60 + 45 <= m < 12 * 60 + 45:
            continue
        wind[wind_class(row)] += 1
        weather[weather_class(row)] += 1
    print(sum(wind))
    print(" ".join(map(str, wind)))
    print(" ".join(map(str, weather)))


if __name__ == "__main__":
    main(sys.argv[1])
