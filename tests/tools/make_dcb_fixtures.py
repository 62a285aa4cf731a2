#!/usr/bin/python3
"""Writes small DCB files byte by byte, independently of the program's own
record writer, so that the reader is checked against bytes it did not make.
Run once: /usr/bin/python3 tests/tools/make_dcb_fixtures.py; the files go to
tests/data/dcb/ and are committed."""
import datetime
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "dcb")
EPOCH = datetime.datetime(1899, 12, 30)


def word(v):
    """16-bit sign and magnitude; None is missing (FF FF); 255 is stored as 11111."""
    if v is None:
        return b"\xff\xff"
    if v == 255:
        v = 11111
    mag = abs(v)
    return bytes([(mag >> 8) | (0x80 if v < 0 else 0), mag & 0xFF])


def raw_word(v):
    mag = abs(v)
    return bytes([(mag >> 8) | (0x80 if v < 0 else 0), mag & 0xFF])


def date_time(dt):
    delta = dt - EPOCH
    days = delta.days
    minutes = delta.seconds // 60
    return raw_word(days - 32767) + raw_word(minutes)


def text(s, n):
    return s.encode("ascii").ljust(n, b" ")[:n]


def record(dt, kind, ident, marker, g5, flags, lat, lon, elev, wind_dir, wind, temps, keyed,
           pressures, pword, pcode, cloud, g12, g13, g14, g15):
    r = date_time(dt) + bytes([kind]) + text(ident, 7) + marker.encode() + bytes([g5, flags])
    r += word(lat) + word(lon) + word(elev)
    r += bytes([wind_dir]) + b"".join(word(w) for w in wind)          # 1 + 8 words
    r += b"".join(word(t) for t in temps) + b"".join(word(k) for k in keyed)
    r += b"".join(word(p) for p in pressures) + word(pword) + bytes([pcode])
    r += cloud + g12 + g13 + g14 + g15
    assert len(r) == 187, len(r)
    return r


def cloud(ww, vis, code, total, low, base, types, layers, codetext=""):
    c = word(ww) + word(None) * 3 + word(None) + bytes([255, 255]) + text(codetext, 8)
    c += word(vis) + bytes([code, total, low, base]) + bytes(types)
    for amount, typ, height in layers + [(255, 255, None)] * (4 - len(layers)):
        c += bytes([amount, typ]) + word(height)
    assert len(c) == 45
    return c


NOWORDS11 = [None] * 11
NOKEYED = [None] * 7
G12 = word(-3) + word(25) + bytes([6]) + word(0) + bytes([255]) + word(None) + bytes([255, 255])
G13 = word(12) + word(None) + bytes([255, 2])
G14 = bytes([255, 30]) + b"".join(word(v) for v in [480] + [None] * 9)
G15_OTHER = text("AB C", 4) + bytes([1, 23, 4, 5, 3, 6, 255, 255, 255, 255, 255, 255]) + bytes([7]) + word(125)

# A SYNOP land station with significant weather, 1 January 2026 12:00 UTC.
synop = record(datetime.datetime(2026, 1, 1, 12, 0), 3, "10384", "0", 0, 0x10, 5247, 1340, 49,
               27, [51, 140, 120, 110, None, None, None, None],
               [215, 10000 + 8500, None, None, 190, 260, -45, None, None, None, 96],
               [-12, -3, 8, 25, None, None, None],
               [10020, None, 10132], -14, 7,
               cloud(61, 250, 5, 8, 5, 210, [7, 2, 0], [(5, 7, 600)], "RA"),
               G12, G13, G14, G15_OTHER[:11] + bytes([3]) + G15_OTHER[12:])
# A BUOY report at 10:50 with waves and swell.
buoy = record(datetime.datetime(2026, 1, 1, 10, 50), 3, "62001", "0", 0, 0x20 | 0x80, -4512, -2075, None,
              27, [80, None, None, None, None, None, None, None], NOWORDS11, NOKEYED,
              [None, 10085, None], None, 255,
              cloud(None, None, 255, 255, 255, 255, [255, 255, 255], []),
              word(None) * 2 + bytes([255]) + word(None) + bytes([255]) + word(None) + bytes([255, 255]),
              word(None) * 2 + bytes([255, 255]), bytes([255, 255]) + word(None) * 10,
              bytes([4, 8, 27, 2, 11, 255, 255, 255]) + b"53" + bytes([9, 255]) + bytes([255] * 7))
# A special record (kind 9, marker "M") dated 1 January 1900 00:05, whose day word begins with FF.
special = record(datetime.datetime(1900, 1, 1, 0, 5), 9, "ABCDEFG", "M", 4, 0, 9900, None, 3,
                 255, [None] * 8, NOWORDS11, NOKEYED, [None, None, None], None, 255,
                 cloud(None, -5, 255, 255, 255, 255, [255, 255, 255], []),
                 word(None) * 2 + bytes([255]) + word(None) + bytes([255]) + word(None) + bytes([255, 255]),
                 word(None) * 2 + bytes([255, 255]), bytes([255, 255]) + word(None) * 10,
                 bytes(range(1, 18)) + bytes([255, 255]))


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


os.makedirs(OUT, exist_ok=True)
write("sample.dcb", b"DCB" + bytes([1, 0x90]) + synop + buoy + special + bytes(range(100)))
write("header_only.dcb", b"DCB\x01\x00")
write("empty.dcb", b"")
write("truncated_header.dcb", b"DC")
write("bad_magic.dcb", b"XCB\x01\x00" + synop)
write("kind2.dcb", b"DCB\x02\x00" + synop + b"\x00\x00")
write("kind7.dcb", b"DCB\x07\x00" + synop)
write("partial_record.dcb", b"DCB\x01\x00" + synop[:100])
