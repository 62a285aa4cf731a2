"""Writes the weather text file of the voyage listing: the German texts of the
present-weather codes 00-99 and the cloud-cover words, in Windows-1252.

    make_wxt.py OUT_FILE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons"))
import icon_texts  # noqa: E402

COVER_WORDS = ["wolkenlos", "leicht bewölkt", "leicht bewölkt", "heiter bis wolkig", "heiter bis wolkig",
               "wolkig", "stark bewölkt", "stark bewölkt", "bedeckt", "neblig trüb"]


def main(out):
    lines = ["N=%d %s" % (i, w) for i, w in enumerate(COVER_WORDS)]
    texts = icon_texts.WW_DE
    assert len(texts) == 100, len(texts)
    lines += ["%03d %s" % (code, text) for code, text in enumerate(texts)]
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main(sys.argv[1])
