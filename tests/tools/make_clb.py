#!/usr/bin/env python3
"""Writes climate records (.clb) from a climate text (.dat), independently of the
program: 1104-byte little-endian records, length-prefixed strings, unused bytes 0.

    python3 tests/tools/make_clb.py tests/data/climate/klima.dat tests/data/climate/klima_py.clb
"""
import math
import struct
import sys


def hour_min_to_decimal(x):
    whole = math.trunc(x)
    frac = x - whole
    return whole + frac / 0.6 if frac <= 0.595 else whole + 1


def number(word):
    try:
        return float(word)
    except ValueError:
        return None


def short_string(text, size):
    data = text.encode("cp1252")[:size]
    return bytes([len(data)]) + data + bytes(size - len(data))


def station(head, values):
    words = head.split()
    ident = words.pop(0).rjust(6, "0")[:6]
    code2 = words.pop(0)[:4]
    code3 = words.pop(0)[:3]
    w = words.pop(0)
    if number(w) is None:
        w = words.pop(0)
    lat = hour_min_to_decimal(float(w) / 100.0)
    lon = hour_min_to_decimal(float(words.pop(0)) / 100.0)
    elev = int(words.pop(0).replace("m", ""))
    code4 = words.pop(0).replace("RD", "")[:6]
    rest = head.strip()
    # the name is the rest of the line after the eighth (or ninth) word
    used = 7 if number(head.split()[3]) is not None else 8
    name = rest.split(None, used)[used] if len(rest.split(None, used)) > used else ""
    rec = (short_string(ident, 6) + short_string(code2, 4) + short_string(code3, 3) +
           short_string(name.strip()[:15], 15) + short_string(code4, 6) + bytes(1) +
           struct.pack("<ddi", lat, lon, elev) + bytes(4))
    blocks = [None] * 13
    for k, line in enumerate(values):
        f = [float(v) for v in line.split()[4:14]]
        if f[9] >= 99:
            f[9] = 9999.0
        blocks[0 if k == 12 else k + 1] = f
    for b in blocks:
        rec += struct.pack("<10d", *b)
    assert len(rec) == 1104
    return rec


def main(src, dst):
    lines = [l for l in open(src, encoding="cp1252").read().splitlines()]
    out = b""
    i = 0
    while i < len(lines):
        if not lines[i].strip():
            i += 1
            continue
        if i + 14 >= len(lines) + 0 and len(lines) - i < 15:
            break  # cut off before its thirteen value lines
        out += station(lines[i], lines[i + 2:i + 15])
        i += 15
    open(dst, "wb").write(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
