"""Writes the weather text file of the voyage listing: the texts of the
present-weather codes 00-99 and the cloud-cover words, in Windows-1252, in
German (wxdeu.wxt, the settings' default) or English (wxeng.wxt, read in
place of it while the program speaks English).

    make_wxt.py OUT_FILE [de|en]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons"))
import icon_texts  # noqa: E402

COVER_WORDS = {
    "de": ["wolkenlos", "leicht bewölkt", "leicht bewölkt", "heiter bis wolkig", "heiter bis wolkig",
           "wolkig", "stark bewölkt", "stark bewölkt", "bedeckt", "neblig trüb"],
    "en": ["clear", "few clouds", "few clouds", "partly cloudy", "partly cloudy",
           "cloudy", "mostly cloudy", "mostly cloudy", "overcast", "sky obscured"],
}
WEATHER_TEXTS = {"de": icon_texts.WW_DE, "en": icon_texts.WW_EN}


def main(out, language="de"):
    lines = ["N=%d %s" % (i, w) for i, w in enumerate(COVER_WORDS[language])]
    texts = WEATHER_TEXTS[language]
    assert len(texts) == 100, len(texts)
    lines += ["%03d %s" % (code, text) for code, text in enumerate(texts)]
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main(*sys.argv[1:3])
