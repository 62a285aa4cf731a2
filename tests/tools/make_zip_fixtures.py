#!/usr/bin/env python3
"""Writes the ZIP fixtures of tests/data/zip (python3 stdlib only).

No tool of today writes the old methods, so this script has its own
encoders for them, written from the ZIP format description:
  shrunk   - LZW, 9 to 13 bit codes, code 256 followed by 1 (wider codes)
             or 2 (partial clearing: every code that no other code extends
             is freed)
  reduced  - DLE-coded matches (factor 1-4) over follower sets
  imploded - Shannon-Fano trees (2 or 3) over a 4K or 8K window
The other fixtures are hostile or unusual archives crafted with zipfile.

  make_zip_fixtures.py [outdir]            the committed fixtures
  make_zip_fixtures.py --bench METHOD N F  one entry of N bytes into F
"""
import heapq
import io
import os
import random
import struct
import sys
import zipfile
import zlib


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def write(self, value, bits):
        self.acc |= value << self.n
        self.n += bits
        while self.n >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.n -= 8

    def data(self):
        if self.n:
            return bytes(self.out) + bytes([self.acc & 0xFF])
        return bytes(self.out)


# --- shrink ---------------------------------------------------------------------------

def shrink(data):
    bw = BitWriter()
    if not data:
        return b""
    codes = {}
    prefix = [0] * 8192
    used = [False] * 8192
    for i in range(257):
        used[i] = True
    state = {"bits": 9, "free": 257}

    def emit(code):
        while code >= (1 << state["bits"]):
            bw.write(256, state["bits"])
            bw.write(1, state["bits"])
            state["bits"] += 1
        bw.write(code, state["bits"])

    def next_free(f):
        while f < 8192 and used[f]:
            f += 1
        return f

    def add(w, c):
        f = state["free"]
        codes[(w, c)] = f
        prefix[f] = w
        used[f] = True
        state["free"] = next_free(f + 1)

    def partial_clear():
        is_prefix = [False] * 8192
        for code in codes.values():
            is_prefix[prefix[code]] = True
        for key, code in list(codes.items()):
            if not is_prefix[code]:
                used[code] = False
                del codes[key]
        state["free"] = next_free(257)

    w = data[0]
    for c in data[1:]:
        nxt = codes.get((w, c))
        if nxt is not None:
            w = nxt
            continue
        emit(w)
        if state["free"] < 8192:
            add(w, c)
        else:
            # The table is full: clear it, then enter the pending string as
            # the decoder will when it reads the next code.
            bw.write(256, state["bits"])
            bw.write(2, state["bits"])
            partial_clear()
            add(w, c)
        w = c
    emit(w)
    return bw.data()


def longest_match(data, i, heads, key_len, max_dist, max_len, tries):
    """The longest earlier match of data[i:] among the last positions that
    began with the same key_len bytes: (length, distance), (0, 0) for none."""
    best_len, best_dist = 0, 0
    n = len(data)
    if i + key_len > n:
        return best_len, best_dist
    for j in reversed(heads.get(data[i:i + key_len], [])[-tries:]):
        dist = i - j
        if dist > max_dist:
            break
        length = 0
        while i + length < n and length < max_len and data[j + length] == data[i + length]:
            length += 1
        if length > best_len:
            best_len, best_dist = length, dist
    return best_len, best_dist


# --- reduce ---------------------------------------------------------------------------

DLE = 144


def follower_bits(n):
    b = 1
    while (1 << b) < n:
        b += 1
    return b


def reduce_stream(data, factor):
    """The byte stream before follower coding: literals, DLE 0, DLE matches."""
    mask = 0xFF >> factor
    max_dist = 256 << factor
    max_len = mask + 255 + 3
    out = bytearray()
    heads = {}
    i = 0
    n = len(data)
    while i < n:
        best_len, best_dist = longest_match(data, i, heads, 3, max_dist, max_len, 16)
        hi = (best_dist - 1) >> 8 if best_len else 0
        if best_len >= 3 and not (hi == 0 and best_len == 3):
            length = best_len - 3
            lo = (best_dist - 1) & 0xFF
            if length < mask:
                out += bytes([DLE, (hi << (8 - factor)) | length, lo])
            else:
                out += bytes([DLE, (hi << (8 - factor)) | mask, length - mask, lo])
            step = best_len
        else:
            out += bytes([DLE, 0]) if data[i] == DLE else bytes([data[i]])
            step = 1
        for k in range(i, min(i + step, n - 2)):
            heads.setdefault(data[k:k + 3], []).append(k)
        i += step
    return bytes(out)


def reduce(data, factor):
    stream = reduce_stream(data, factor)
    counts = [dict() for _ in range(256)]
    last = 0
    for c in stream:
        counts[last][c] = counts[last].get(c, 0) + 1
        last = c
    followers = []
    for j in range(256):
        ranked = sorted(counts[j].items(), key=lambda kv: (-kv[1], kv[0]))
        followers.append([c for c, k in ranked[:32] if k > 1])
    bw = BitWriter()
    for j in range(255, -1, -1):
        bw.write(len(followers[j]), 6)
        for c in followers[j]:
            bw.write(c, 8)
    last = 0
    for c in stream:
        fs = followers[last]
        if not fs:
            bw.write(c, 8)
        elif c in fs:
            bw.write(0, 1)
            bw.write(fs.index(c), follower_bits(len(fs)))
        else:
            bw.write(1, 1)
            bw.write(c, 8)
        last = c
    return bw.data()


# --- implode --------------------------------------------------------------------------

def huffman_lengths(freqs, limit=16):
    freqs = [f + 1 for f in freqs]
    while True:
        heap = [(f, i, [i]) for i, f in enumerate(freqs)]
        heapq.heapify(heap)
        lengths = [0] * len(freqs)
        tick = len(freqs)
        while len(heap) > 1:
            f1, _, s1 = heapq.heappop(heap)
            f2, _, s2 = heapq.heappop(heap)
            for s in s1 + s2:
                lengths[s] += 1
            heapq.heappush(heap, (f1 + f2, tick, s1 + s2))
            tick += 1
        if max(lengths) <= limit:
            return lengths
        freqs = [f // 2 + 1 for f in freqs]


def sf_codes(lengths):
    """Stream bit patterns (first bit lowest) of each symbol: the canonical
    code of the lengths, every bit inverted."""
    count = [0] * 17
    for length in lengths:
        count[length] += 1
    code = 0
    next_code = [0] * 17
    for length in range(1, 17):
        code = (code + count[length - 1]) << 1 if length > 1 else 0
        next_code[length] = code
    out = []
    for length in lengths:
        c = next_code[length]
        next_code[length] += 1
        pattern = 0
        for b in range(length):
            pattern |= (((c >> (length - 1 - b)) & 1) ^ 1) << b
        out.append((pattern, length))
    return out


def encode_tree(lengths):
    runs = []
    for length in lengths:
        if runs and runs[-1][0] == length and runs[-1][1] < 16:
            runs[-1][1] += 1
        else:
            runs.append([length, 1])
    return bytes([len(runs) - 1] + [((k - 1) << 4) | (length - 1) for length, k in runs])


def implode(data, big_window, literal_tree):
    window = 8192 if big_window else 4096
    low_bits = 7 if big_window else 6
    min_len = 3 if literal_tree else 2
    max_len = min_len + 63 + 255
    tokens = []
    heads = {}
    i = 0
    n = len(data)
    while i < n:
        best_len, best_dist = longest_match(data, i, heads, min_len, window, max_len, 8)
        if best_len >= min_len:
            tokens.append((best_len, best_dist))
            step = best_len
        else:
            tokens.append((data[i],))
            step = 1
        for k in range(i, min(i + step, n - min_len + 1)):
            heads.setdefault(data[k:k + min_len], []).append(k)
        i += step
    lit_f, len_f, dist_f = [0] * 256, [0] * 64, [0] * 64
    for t in tokens:
        if len(t) == 1:
            lit_f[t[0]] += 1
        else:
            len_f[min(t[0] - min_len, 63)] += 1
            dist_f[(t[1] - 1) >> low_bits] += 1
    bw = BitWriter()
    trees = []
    if literal_tree:
        trees.append(huffman_lengths(lit_f))
    trees += [huffman_lengths(len_f), huffman_lengths(dist_f)]
    for lengths in trees:
        for b in encode_tree(lengths):
            bw.write(b, 8)
    codes = [sf_codes(t) for t in trees]
    lit_c = codes[0] if literal_tree else None
    len_c, dist_c = codes[-2], codes[-1]
    for t in tokens:
        if len(t) == 1:
            bw.write(1, 1)
            if literal_tree:
                bw.write(*lit_c[t[0]])
            else:
                bw.write(t[0], 8)
        else:
            length, dist = t
            bw.write(0, 1)
            bw.write((dist - 1) & ((1 << low_bits) - 1), low_bits)
            bw.write(*dist_c[(dist - 1) >> low_bits])
            rest = length - min_len
            if rest >= 63:
                bw.write(*len_c[63])
                bw.write(rest - 63, 8)
            else:
                bw.write(*len_c[rest])
    return bw.data()


# --- archives with raw entries ------------------------------------------------------------

DOS_TIME = (2021 - 1980) << 25 | 3 << 21 | 14 << 16 | 9 << 11 | 26 << 5 | 53 // 2


def raw_zip(entries, comment=b""):
    """entries: (name, method, flags, compressed, plain)."""
    out = bytearray()
    central = bytearray()
    for name, method, flags, comp, plain in entries:
        nb = name.encode()
        crc = zlib.crc32(plain)
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, DOS_TIME & 0xFFFF, DOS_TIME >> 16,
                           crc, len(comp), len(plain), len(nb), 0)
        out += nb + comp
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, DOS_TIME & 0xFFFF,
                               DOS_TIME >> 16, crc, len(comp), len(plain), len(nb), 0, 0, 0, 0, 0, offset)
        central += nb
    start = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), start,
                       len(comment)) + comment
    return bytes(out)


def sample_text(size, seed):
    rnd = random.Random(seed)
    words = [bytes(rnd.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 9))) for _ in range(400)]
    out = bytearray()
    while len(out) < size:
        out += rnd.choice(words) + rnd.choice([b" ", b" ", b", ", b".\n", b"\x90"])
    return bytes(out[:size])


def sample_noise(size, seed):
    # Many distinct short strings: fills the LZW table and forces clearing.
    rnd = random.Random(seed)
    return bytes(rnd.choice(b"0123456789abcdefghijklmnopqrstuvwxyzABCDEF\x90\x00") for _ in range(size))


def legacy_entries():
    text = sample_text(20000, 1)
    noise = sample_noise(30000, 2)
    entries = [("text.txt", 0, 0, text, text), ("noise.bin", 0, 0, noise, noise)]
    # the noise fills the LZW table twice over: partial clearing
    entries.append(("noise.shrunk", 1, 0, shrink(noise), noise))
    entries.append(("text.shrunk", 1, 0, shrink(text), text))
    for big in (False, True):
        for lit in (False, True):
            flags = (2 if big else 0) | (4 if lit else 0)
            name = "text.imploded%s%s" % ("8k" if big else "4k", "3" if lit else "2")
            entries.append((name, 6, flags, implode(text, big, lit), text))
    entries.append(("empty.shrunk", 1, 0, shrink(b""), b""))
    return entries


def reduce_entries():
    text = sample_text(12000, 3)
    entries = [("text.txt", 0, 0, text, text)]
    for factor in range(1, 5):
        entries.append(("text.reduced%d" % factor, 1 + factor, 0, reduce(text, factor), text))
    return entries


# --- crafted archives with zipfile ----------------------------------------------------------

def patch_method(data, name, method):
    """Sets the method of an entry in its local header and the directory."""
    nb = name.encode()
    out = bytearray(data)
    pos = 0
    while True:
        pos = out.find(b"PK", pos)
        if pos < 0:
            break
        sig = out[pos:pos + 4]
        if sig == b"PK\x03\x04" and out[pos + 30:pos + 30 + len(nb)] == nb:
            out[pos + 8:pos + 10] = struct.pack("<H", method)
        if sig == b"PK\x01\x02" and out[pos + 46:pos + 46 + len(nb)] == nb:
            out[pos + 10:pos + 12] = struct.pack("<H", method)
        pos += 4
    return bytes(out)


def find_header(data, name, signature, fixed):
    """Offset of the header with that signature whose name follows its fixed part."""
    nb = name.encode()
    pos = 0
    while True:
        pos = data.find(signature, pos)
        if data[pos + fixed:pos + fixed + len(nb)] == nb:
            return pos
        pos += 4


def central_entry(data, name):
    return find_header(data, name, b"PK\x01\x02", 46)


def local_entry(data, name):
    return find_header(data, name, b"PK\x03\x04", 30)


def build(files, stream=None, **kw):
    buf = stream or io.BytesIO()
    with zipfile.ZipFile(buf, "w", **kw) as z:
        for name, data in files:
            if isinstance(name, str):  # a fixed time keeps the fixtures stable
                name = info(name, data, method=kw.get("compression", zipfile.ZIP_STORED))[0]
            z.writestr(name, data)
    return buf.getvalue()


class Unseekable(io.RawIOBase):
    """A pipe: zipfile then writes data descriptors (flag bit 3)."""

    def __init__(self):
        self.buf = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.buf += b
        return len(b)

    def getvalue(self):
        return bytes(self.buf)


def info(name, data, system=3, attr=0, method=zipfile.ZIP_STORED, date=(2021, 3, 14, 9, 26, 52)):
    zi = zipfile.ZipInfo(name, date_time=date)
    zi.create_system = system
    zi.external_attr = attr
    zi.compress_type = method
    return zi, data


def crafted(outdir):
    def write(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)

    # methods the extractor does not know; the entries after them still come out
    data = build([("a.txt", b"tokenized\n"), ("b.txt", b"after 7\n"), ("c.txt", b"nine\n"), ("d.txt", b"after 9\n"),
                  ("e.txt", b"twelve\n"), ("f.txt", b"after 12\n")])
    data = patch_method(patch_method(patch_method(data, "a.txt", 7), "c.txt", 9), "e.txt", 12)
    write("methods.zip", data)

    # a wrong CRC in the directory; the next entry is fine
    data = bytearray(build([("bad.txt", b"some text\n" * 50), ("good.txt", b"good\n")],
                           compression=zipfile.ZIP_DEFLATED))
    c = central_entry(data, "bad.txt")
    data[c + 16:c + 20] = struct.pack("<I", 0x12345678)
    write("badcrc.zip", bytes(data))

    # names that point outside the target, among safe ones
    write("unsafe.zip", build([info("../x", b"1"), info("a/../../x", b"2"), info("/x", b"3"), info("C:\\x", b"4"),
                               info("..\\x", b"5"), info("ok.txt", b"safe\n"), info("c:x", b"6"),
                               info("ctl\x01.txt", b"7"), info("sub/ok2.txt", b"safe2\n")]))

    # the local header names another file than the directory
    data = bytearray(build([("aaa.txt", b"central name wins\n")]))
    l = local_entry(data, "aaa.txt")
    data[l + 30:l + 37] = b"zzz.txt"
    write("localname.zip", bytes(data))

    # a symbolic link entry
    write("link.zip", build([info("link", b"/etc/passwd", attr=(0o120777 << 16)), info("after.txt", b"after\n")]))

    # Zip64 size markers in the directory
    data = bytearray(build([("big.txt", b"not really big\n"), ("next.txt", b"next\n")]))
    c = central_entry(data, "big.txt")
    data[c + 20:c + 28] = b"\xff" * 8
    write("zip64.zip", bytes(data))

    # stored and deflated entries written to a pipe: sizes only in the directory
    pipe = Unseekable()
    build([info("piped.txt", b"stored through a pipe\n" * 20),
           info("piped2.txt", b"deflated through a pipe\n" * 40, method=zipfile.ZIP_DEFLATED)], stream=pipe)
    write("streamed.zip", pipe.getvalue())

    # MS-DOS attributes: a read-only file and a directory entry, with a known time
    write("dos.zip", build([info("ro.txt", b"read only\n", system=0, attr=0x01, date=(2020, 5, 17, 13, 45, 30)),
                            info("dir/", b"", system=0, attr=0x10),
                            info("rw.txt", b"writable\n", system=0, attr=0x20)]))

    # deflate data that end early, and a block of the reserved type 3
    body = b"abcdefghij" * 300
    data = bytearray(build([("cut.txt", body), ("after.txt", b"after\n")], compression=zipfile.ZIP_DEFLATED))
    l = local_entry(data, "cut.txt")
    start = l + 30 + len("cut.txt")
    c = central_entry(data, "cut.txt")
    comp = struct.unpack("<I", data[c + 20:c + 24])[0]
    data[start:start + comp] = b"\x07" + b"\x00" * (comp - 1)  # BFINAL=1, BTYPE=3
    write("type3.zip", bytes(data))

    # an entry whose compressed data reach past the end of the file
    data = bytearray(build([("short.txt", b"x" * 100)]))
    c = central_entry(data, "short.txt")
    data[c + 20:c + 24] = struct.pack("<I", 0x7FFFFFFF)
    write("pastend.zip", bytes(data))

    # output beyond the declared size ends the entry (a zip bomb)
    data = bytearray(build([("bomb.txt", b"\x00" * 100000)], compression=zipfile.ZIP_DEFLATED))
    c = central_entry(data, "bomb.txt")
    data[c + 24:c + 28] = struct.pack("<I", 1000)
    write("bomb.zip", bytes(data))

    # a name in code page 437 and one in UTF-8 (flag bit 11)
    data = bytearray(build([("\u00fcber.txt", b"utf8\n"), ("x.txt", b"cp437\n")]))
    c = central_entry(data, "x.txt")
    l = local_entry(data, "x.txt")
    data[c + 46:c + 47] = b"\x81"  # "ü" in code page 437
    data[l + 30:l + 31] = b"\x81"
    write("names.zip", bytes(data))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--bench":
        method, size, path = sys.argv[2], int(sys.argv[3]), sys.argv[4]
        plain = sample_text(size, 7)
        if method == "shrunk":
            entry = ("bench.dat", 1, 0, shrink(plain), plain)
        else:
            entry = ("bench.dat", 6, 6, implode(plain, True, True), plain)
        with open(path, "wb") as f:
            f.write(raw_zip([entry]))
        return
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "zip")
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, "legacy.zip"), "wb") as f:
        f.write(raw_zip(legacy_entries()))
    with open(os.path.join(outdir, "reduced.zip"), "wb") as f:
        f.write(raw_zip(reduce_entries()))
    crafted(outdir)


if __name__ == "__main__":
    main()
