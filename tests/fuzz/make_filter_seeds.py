#!/usr/bin/python3
"""Writes the seed corpora of the filter fuzz targets from the filter test
fixtures (tests/data/filter/, written by tools/make_filter_fixtures.py): the
encoded bodies, each behind the parameter bytes its target reads first.

Usage: tests/fuzz/make_filter_seeds.py
"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "data", "filter")
PREDICTORS = [1, 2, 10, 11, 12, 13, 14, 15]
BITS = [1, 2, 4, 8, 16]
MAX_SEED = 24000


def cases():
    for name in sorted(os.listdir(FIXTURES)):
        if name.endswith(".obj"):
            with open(os.path.join(FIXTURES, name), "rb") as f:
                obj = f.read()
            dictionary = obj[obj.index(b"<<"): obj.index(b"stream\n")]
            body = obj[obj.index(b"stream\n") + 7: obj.rindex(b"endstream")]
            yield name[:-4], obj[obj.index(b"<<"):], dictionary, body


def number(dictionary, key, default):
    m = re.search(rb"/" + key.encode() + rb" (-?\d+)", dictionary)
    return int(m.group(1)) if m else default


def flag(dictionary, key):
    return re.search(rb"/" + key.encode() + rb" true", dictionary) is not None


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data[:MAX_SEED])


def main():
    for name, obj, dictionary, body in cases():
        if len(obj) <= MAX_SEED:
            write("fuzz_filter_pipeline", name, obj)
        if re.search(rb"/Filter /(ASCIIHexDecode|ASCII85Decode|RunLengthDecode)", dictionary):
            which = [b"ASCIIHexDecode", b"ASCII85Decode", b"RunLengthDecode"]
            index = next(i for i, w in enumerate(which) if w in dictionary)
            write("fuzz_filter_text", name, bytes([index]) + body)
        elif b"/Filter /FlateDecode" in dictionary:
            columns = number(dictionary, "Columns", 1)
            params = bytes([PREDICTORS.index(number(dictionary, "Predictor", 1)), number(dictionary, "Colors", 1),
                            BITS.index(number(dictionary, "BitsPerComponent", 8)), columns >> 8, columns & 255])
            write("fuzz_flate", name, params + body)
        elif b"/Filter /LZWDecode" in dictionary:
            predictor = {1: 0, 2: 1, 12: 2, 15: 3}[number(dictionary, "Predictor", 1)]
            choice = number(dictionary, "EarlyChange", 1) | predictor << 1 | (number(dictionary, "Colors", 1) - 1) << 3
            write("fuzz_lzw", name, bytes([choice, number(dictionary, "Columns", 1) - 1]) + body)
        elif b"/Filter /DCTDecode" in dictionary:
            write("fuzz_dct", name, bytes([1]) + body)
        elif b"/Filter /CCITTFaxDecode" in dictionary:
            k = number(dictionary, "K", 0)
            flags = (k + 1) % 4 | (4 if flag(dictionary, "EncodedByteAlign") else 0) | \
                (8 if flag(dictionary, "EndOfLine") else 0) | (16 if flag(dictionary, "BlackIs1") else 0)
            columns = number(dictionary, "Columns", 1728) - 1
            rows = (number(dictionary, "Rows", 4) - 1) // 4
            write("fuzz_ccitt", name, bytes([flags, columns >> 4 & 255, (columns & 15) << 4, rows & 255]) + body)


if __name__ == "__main__":
    main()
