#!/usr/bin/python3
"""Writes DCB fixtures for the duplicates remover and the sorter byte by byte,
and the files the remover must produce from them, computed by a reference
merge written here from the file format alone (key per station and time,
kept record = the last one of the file, merge table by kind and kind tens,
fields walked by the record layout). Run once:
/usr/bin/python3 tests/tools/make_dcb_maint_fixtures.py; the files go to
tests/data/dcbmaint/ and are committed."""
import datetime
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "dcbmaint")
EPOCH = datetime.datetime(1899, 12, 30)
SIZE = 187
DATA = 22  # first position of the data part


def raw_word(v):
    mag = abs(v)
    return bytes([(mag >> 8) | (0x80 if v < 0 else 0), mag & 0xFF])


def word(v):
    if v is None:
        return b"\xff\xff"
    return raw_word(11111 if v == 255 else v)


def read_word(r, p):
    """Word at 1-based position p: 9999 when missing, 11111 read as 255."""
    b1, b2 = r[p - 1], r[p]
    if b1 == 255:
        return 9999
    v = ((b1 & 0x7F) << 8 | b2) * (-1 if b1 & 0x80 else 1)
    return 255 if v == 11111 else v


# --- layout of the data part: (position, width) -------------------------------------

def common_fields():
    f = [(22, 1)] + [(p, 2) for p in range(23, 38, 2)] + [(p, 2) for p in range(39, 74, 2)]
    f += [(75, 2), (77, 2), (79, 2), (81, 2), (83, 1)]
    f += [(84, 2), (86, 2), (88, 2), (90, 2), (92, 2), (94, 1), (95, 1)]
    f += [(p, 1) for p in range(96, 104)] + [(104, 2)] + [(p, 1) for p in range(106, 113)]
    for k in range(4):
        f += [(113 + 4 * k, 1), (114 + 4 * k, 1), (115 + 4 * k, 2)]
    f += [(129, 2), (131, 2), (133, 1), (134, 2), (136, 1), (137, 2), (139, 1), (140, 1)]
    f += [(141, 2), (143, 2), (145, 1), (146, 1), (147, 1), (148, 1)] + [(p, 2) for p in range(149, 168, 2)]
    return f


COMMON = common_fields()
G15 = {"marine": [(p, 1) for p in range(169, 188)],
       "special": [(p, 1) for p in range(169, 188)],
       "cloud": [(p, 1) for p in range(169, 186)] + [(186, 2)]}
assert sum(w for _, w in COMMON) == 169 - DATA
assert all(sum(w for _, w in f) == 19 for f in G15.values())


def layout(r):
    kind = r[4] % 10
    flags = r[14]
    elevation = read_word(r, 20)
    if (elevation < 10 and kind != 9) or flags & 0x40 or flags & 0x20:
        return "marine"
    return "special" if kind == 9 else "cloud"


# --- reference merge -------------------------------------------------------------------

def key(r):
    days = int.from_bytes(bytes([r[0] & 0x7F, r[1]]), "big") * (-1 if r[0] & 0x80 else 1) + 32767
    minutes = int.from_bytes(bytes([r[2] & 0x7F, r[3]]), "big")
    t = EPOCH + datetime.timedelta(days=days, minutes=minutes)
    ident = bytes(r[5:12]).decode("latin-1").rstrip(" ")
    return t.strftime("%Y%m%d%H%M") + ident + ("BUOY" if r[14] & 0x20 else "")


def merge_fields(src, dst, fill, fields):
    for p, w in fields:
        i = p - 1
        if src[i] == 255 or (fill and dst[i] != 255):
            continue
        dst[i:i + w] = src[i:i + w]


def merge(src, dst, fill):
    ls, ld = layout(src), layout(dst)
    merge_fields(src, dst, fill, COMMON)
    if ls == ld:
        merge_fields(src, dst, fill, G15[ls])


def merge_pair(a, b):
    """B (the earlier duplicate) into A (the kept record); returns the record kept."""
    a, b = bytearray(a), bytearray(b)
    ka, kb = a[4] % 10, b[4] % 10
    ta, tb = a[4] // 10, b[4] // 10
    src_a, src_b = bytes(a), bytes(b)  # layouts are taken before the kind and flag bytes change
    if ka == kb:
        if ta == tb:
            a[14] |= b[14]
            merge_with(src_b, b, a, src_a, True)
            return a
        if tb > ta:
            a[14], a[4] = b[14], b[4]
            if tb >= 20:
                a[DATA - 1:SIZE] = b[DATA - 1:SIZE]
            else:
                merge_with(src_b, b, a, src_a, False)
            return a
        b[14], b[4] = a[14], a[4]
        if ta >= 20:
            b[DATA - 1:SIZE] = a[DATA - 1:SIZE]
        else:
            merge_with(src_a, a, b, src_b, False)
        return b
    if ka < kb:
        a[14] |= b[14]
        merge_with(src_b, b, a, src_a, True)
        return a
    b[14] |= a[14]
    merge_with(src_a, a, b, src_b, True)
    return b


def merge_with(src_orig, src, dst, dst_orig, fill):
    merge_fields(src, dst, fill, COMMON)
    ls, ld = layout(src_orig), layout(dst_orig)
    if ls == ld:
        merge_fields(src, dst, fill, G15[ls])


def remove_duplicates(records):
    kept, dropped, pairs, index = [], [], [], {}
    for r in reversed(records):
        k = key(r)
        if k not in index:
            kept.append(bytes(r))
            index[k] = len(kept)
        else:
            dropped.append(bytes(r))
            pairs.append((index[k], len(dropped)))
    for j, n in pairs:
        a, b = kept[j - 1], dropped[n - 1]
        if a[4] // 10 == b[4] // 10 and a[DATA - 1:] == b[DATA - 1:]:
            continue
        kept[j - 1] = bytes(merge_pair(a, b))
    return kept, dropped


# --- records -----------------------------------------------------------------------------

def date_time(dt):
    delta = dt - EPOCH
    return raw_word(delta.days - 32767) + raw_word(delta.seconds // 60)


def record(dt, kind_byte, ident, flags=0, elevation=50, data=None, marker="0"):
    r = bytearray(date_time(dt) + bytes([kind_byte]) + ident.encode().ljust(7, b" ")[:7] + marker.encode()
                  + bytes([0, flags]) + word(5000) + word(1000) + word(elevation))
    r += data if data is not None else bytes([255]) * (SIZE - DATA + 1)
    assert len(r) == SIZE
    return bytes(r)


def random_data(rng, rec_layout):
    d = bytearray()
    for _, w in COMMON + G15[rec_layout]:
        if rng.random() < 0.4:
            d += b"\xff" * w
        elif w == 1:
            d.append(rng.randrange(255))
        else:
            d += bytes([rng.randrange(255), 255 if rng.random() < 0.3 else rng.randrange(256)])
    return bytes(d)


def with_fields(base, values):
    """base record with (position, bytes) pairs put in."""
    r = bytearray(base)
    for p, b in values:
        r[p - 1:p - 1 + len(b)] = b
    return bytes(r)


def dcb(records, flags=0):
    return b"DCB" + bytes([1, flags]) + b"".join(records)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def write_case(name, records, flags=0):
    """The input file and, when it is not flagged, the remover's two outputs."""
    write(name + ".dcb", dcb(records, flags))
    if flags & 0x80:
        return
    kept, dropped = remove_duplicates(records)
    write(name + ".expect_new", dcb(kept, 0x80 | (flags & 0x10)))
    write(name + ".expect_scr", dcb(dropped, flags & 0x10))


def main():
    os.makedirs(OUT, exist_ok=True)
    t = datetime.datetime(2026, 1, 1, 12, 0)
    base = record(t, 1, "10384")
    # 25.5 below zero (80 FF) in the first temperature word, present values elsewhere
    r1 = with_fields(record(t, 11, "10384"), [(39, b"\x80\xff"), (41, b"\x00\x10"), (22, b"\x1b")])
    r2 = with_fields(record(t, 21, "10384"), [(41, b"\x00\x20"), (43, b"\x00\x05"), (15, b"\x10")])
    r20 = with_fields(record(t, 201, "10384"), [(41, b"\x00\x20")])
    write_case("identical", [base, record(t + datetime.timedelta(hours=1), 1, "10400"), base])
    write_case("tens12", [r1, r2])            # tens 1, then tens 2
    write_case("tens21", [r2, r1])            # tens 2, then tens 1
    write_case("tens20", [r1, r20])           # tens 20 replace the data part
    write_case("buoy", [record(t, 3, "62001", flags=0x20), record(t, 3, "62001")])
    write_case("norepeat", [record(t, 1, s) for s in ("10384", "10400", "06260", "10147")])
    write_case("years", [record(t, 1, "10384"), record(t.replace(year=2025), 1, "10384")])
    write_case("flagged", [base, base], flags=0x80)
    write("header_only.dcb", dcb([]))
    write("kind2.dcb", b"DCB\x02\x00" + base + b"\x00\x00")
    write("torn.dcb", dcb([base, base]) + base[:50])

    # Sorting: fixed stations, a mobile station without and one with the SHIP flag.
    sort_in = [
        record(t + datetime.timedelta(hours=1), 2, "DBBH", flags=0x40, elevation=None),
        record(t + datetime.timedelta(hours=1), 1, "10400"),
        record(t, 2, "62501", elevation=None),
        record(t, 2, "DBBH", flags=0x40, elevation=None),
        record(t, 1, "10400"),
        record(t, 1, "06260"),
    ]
    write("sort.dcb", dcb(sort_in))

    # A few hundred random duplicate groups: kinds, tens, missing fields, words
    # with low byte FF, the same day and hour of two years.
    rng = random.Random(24)
    records = []
    idents = ["10384", "10400", "06260", "62001", "DBBH", "A1", "7001234"]
    for g in range(300):
        ident = rng.choice(idents)
        dt = t + datetime.timedelta(minutes=rng.choice([0, 0, 10, 20, 30, 50]))
        if rng.random() < 0.15:
            dt = dt.replace(year=2025)
        digit = rng.choice([1, 2, 3, 3, 4, 9])
        flags = rng.choice([0, 0, 0x80, 0x10, 0x20, 0x40])
        elevation = rng.choice([None, 5, 50, 300])
        for _ in range(rng.choice([1, 2, 2, 3, 4])):
            tens = rng.choice([0, 0, 1, 2, 3, 20])
            kind = rng.choice([digit, digit, digit, rng.choice([1, 2, 3, 9])])
            fl = flags | rng.choice([0, 0, 0x10, 0x80])
            r = record(dt, kind + 10 * tens, ident, fl, elevation)
            r = r[:DATA - 1] + random_data(rng, layout(r))
            records.append(r)
            if rng.random() < 0.1:
                records.append(r)  # an exact repeat
    rng.shuffle(records)
    write_case("random", records, flags=0x10)


main()
