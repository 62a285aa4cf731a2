#!/usr/bin/python3
"""Counts the weather texts (wxcodes) of the reports that the demo archive holds:
every row of sfc_obs.csv except exact copies of an earlier row and the two
stations the catalogue does not list (HEQ, STK). Prints a C++ table.

    wxcodes_histogram.py ../shared/data/sfc_obs.csv
"""
import collections
import csv
import sys

rows = set()
counts = collections.Counter()
with open(sys.argv[1], newline="") as f:
    lines = f.read().splitlines()
header = lines[0].split(",")
col = header.index("wxcodes")
for line in lines[1:]:
    if not line or line in rows:
        continue
    rows.add(line)
    fields = line.split(",")
    if fields[0] in ("HEQ", "STK"):
        continue
    counts[fields[col].strip()] += 1
for text, n in sorted(counts.items()):
    print('    {"%s", %d},' % (text, n))
