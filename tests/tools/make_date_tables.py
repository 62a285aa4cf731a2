#!/usr/bin/python3
"""Reference tables for the date-time and time-zone tests.

Run once with Debian's python3 (datetime, python3-dateutil) and zdump (tzdata):
    /usr/bin/python3 tests/tools/make_date_tables.py
Writes tests/data/dates/*.tsv; the test run reads the committed tables.
"""
import datetime as dt
import os
import random
import re
import subprocess

from dateutil import tz

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "dates")
EPOCH = dt.datetime(1899, 12, 30)
UTC = dt.timezone.utc


def days_of(d):
    """Day number from 30.12.1899 of a naive datetime, time of day as fraction."""
    delta = d - EPOCH
    return (delta.days * 86400 + delta.seconds + delta.microseconds / 1e6) / 86400.0


def key14(d):
    return d.strftime("%Y%m%d%H%M%S")


def calendar_table(rnd):
    """day number -> calendar texts, weekday (1 = Sunday) and decimal day of year."""
    rows = []
    moments = [dt.datetime(1899, 12, 30), dt.datetime(1900, 1, 1, 12), dt.datetime(1900, 2, 28, 23, 59, 59),
               dt.datetime(1900, 3, 1), dt.datetime(2000, 2, 29, 6), dt.datetime(2000, 12, 31, 23, 59, 59),
               dt.datetime(2004, 7, 15, 12), dt.datetime(2079, 12, 31, 23, 59), dt.datetime(2100, 3, 1, 0, 0, 1),
               dt.datetime(1980, 1, 1), dt.datetime(2024, 2, 29, 0, 0, 30)]
    for _ in range(400):
        base = dt.datetime(1900, 1, 1) + dt.timedelta(seconds=rnd.randrange(0, 200 * 366 * 86400))
        moments.append(base)
    for d in moments:
        days = days_of(d)
        wd = d.isoweekday() % 7 + 1
        doy = d.timetuple().tm_yday + (d.hour + d.minute / 60.0) / 24.0
        rows.append("\t".join([repr(days), str(d.year), str(d.month), str(d.day), str(d.hour), str(d.minute),
                               str(d.second), key14(d), d.strftime("%d.%m.%y %H:%M:%S"),
                               d.strftime("%d.%m.%Y %H:%M"), str(wd), repr(doy)]))
    header = ("# days\tyear\tmonth\tday\thour\tminute\tsecond\tyyyymmddhhnnss\tdd.mm.yy hh:nn:ss\t"
              "dd.mm.yyyy hh:nn\tweekday(1=Sunday)\tday of year")
    return header, rows


ZDUMP_LINE = re.compile(r"^\S+\s+\w+ (\w+)\s+(\d+) (\d\d):(\d\d):(\d\d) (\d+) UT = .* isdst=(\d) gmtoff=(-?\d+)$")
MONTHS = {m: i for i, m in enumerate(["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                                      "Nov", "Dec"], 1)}


def transitions(zone, first, last):
    """(year, dst begin UTC, dst end UTC) from zdump."""
    out = subprocess.run(["zdump", "-v", "-c", "%d,%d" % (first, last + 1), zone], check=True,
                         capture_output=True, text=True).stdout
    begins, ends = {}, {}
    for line in out.splitlines():
        m = ZDUMP_LINE.match(line)
        if not m:
            continue
        mon, day, hh, mi, ss, year, isdst, _ = m.groups()
        when = dt.datetime(int(year), MONTHS[mon], int(day), int(hh), int(mi), int(ss))
        if when.second != 0:
            continue  # the last second before a switch
        (begins if isdst == "1" else ends)[when.year] = when
    return [(y, begins[y], ends[y]) for y in range(first, last + 1)]


def zone_tables(rnd):
    header = "# zone\tyear\tdst begin UTC\tdst end UTC"
    rows = []
    samples = ["# zone\tUTC yyyymmddhhnnss\tlocal yyyymmddhhnnss\tlocal time unambiguous (1/0)"]
    for name, zone, first, last in (("europe", "Europe/Berlin", 1996, 2037),
                                    ("usa", "America/New_York", 2007, 2037)):
        trans = transitions(zone, first, last)
        zinfo = tz.gettz(zone)
        for year, b, e in trans:
            rows.append("\t".join([name, str(year), key14(b), key14(e)]))
            instants = [b + dt.timedelta(minutes=k) for k in (-61, -1, 0, 1, 59, 60, 61)]
            instants += [e + dt.timedelta(minutes=k) for k in (-61, -1, 0, 1, 59, 60, 61)]
            for _ in range(6):
                instants.append(dt.datetime(year, 1, 1) + dt.timedelta(minutes=rnd.randrange(0, 365 * 1440)))
            for u in instants:
                local = u.replace(tzinfo=UTC).astimezone(zinfo)
                naive = local.replace(tzinfo=None)
                # a local time is unambiguous when it maps back to the same instant and is not in a fold
                back = naive.replace(tzinfo=zinfo)
                unique = tz.datetime_exists(naive, zinfo) and not tz.datetime_ambiguous(naive, zinfo) \
                    and back.astimezone(UTC).replace(tzinfo=None) == u
                samples.append("\t".join([name, key14(u), key14(naive), "1" if unique else "0"]))
    return header, rows, samples


def write(name, header, rows):
    with open(os.path.join(OUT, name), "w", encoding="ascii", newline="\n") as f:
        f.write(header + "\n")
        for r in rows:
            f.write(r + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    rnd = random.Random(1899)
    header, rows = calendar_table(rnd)
    write("calendar.tsv", header, rows)
    header, rows, samples = zone_tables(rnd)
    write("dst_transitions.tsv", header, rows)
    write("dst_samples.tsv", samples[0], samples[1:])


if __name__ == "__main__":
    main()
