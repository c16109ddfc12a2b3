#!/usr/bin/python3
"""Writes one small PDF file per Japanese text encoding a Type 0 font may use:
a page that shows one line of Japanese text in a font over 90ms-RKSJ-H, EUC-H,
UniJIS-UCS2-H or Identity-H (Adobe-Japan1 CIDs). Readers of these files
(tests/content/EncodingTextTest.cpp) compare the text our fonts convert with
the text pdftotext extracts from the same page.

Usage: tools/make_encoding_pdfs.py <output folder>

The line's bytes come from Python's codecs (cp932, euc_jp, utf-16-be); the
Identity-H CIDs from the UniJIS-UCS2-H CMap of poppler-data. Characters an
encoding cannot write are left out of that encoding's line (and a word left
with none of its characters). Writes
<encoding>.pdf for each encoding and prints the file names.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_examples import Document, cmap_cids, single_page, type0_without_widths  # noqa: E402
from pdfsyntax import Hex  # noqa: E402

UCS2_CMAP = "/usr/share/poppler/cMap/Adobe-Japan1/UniJIS-UCS2-H"

# Kana, kanji (one whose Shift-JIS second byte is 0x5C), a character outside
# JIS X 0208 and code page 932 (no CID in the CMaps), ASCII, full-width forms,
# half-width katakana, circled digits and a squared sign (code page 932
# extensions), symbols.
TEXT = "日本語のテキスト、ソ表示丂 ABC 123 ＡＢＣ１２３ ｱｲｳｴｵ ①②㈱ ～〒※"


def unicode_to_cid():
    """Unicode value to Adobe-Japan1 CID, from the UniJIS-UCS2-H CMap."""
    return cmap_cids(UCS2_CMAP)


def encoder(name):
    """A function from one character to its codes in the encoding, or None."""
    if name == "Identity-H":
        cids = unicode_to_cid()
        return lambda ch: cids[ord(ch)].to_bytes(2, "big") if ord(ch) in cids else None
    codec = {"90ms-RKSJ-H": "cp932", "EUC-H": "euc_jp", "UniJIS-UCS2-H": "utf-16-be"}[name]

    def encode(ch):
        try:
            codes = ch.encode(codec)
        except UnicodeEncodeError:
            return None
        # EUC-H has no three-byte codes (JIS X 0212).
        return None if codec == "euc_jp" and len(codes) == 3 else codes
    return encode


def encoding_pdf(name):
    encode = encoder(name)
    words = [b"".join(c for c in (encode(ch) for ch in word) if c is not None) for word in TEXT.split(" ")]
    codes = encode(" ").join(word for word in words if word)
    doc = Document(name)
    resources = {"Font": {"F1": type0_without_widths(doc, "HeiseiMin-W3", name)}}
    content = b"BT /F1 12 Tf 40 780 Td " + Hex(codes).encode() + b" Tj ET\n"
    return doc.finish(single_page(doc, resources, content), name)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name in ("90ms-RKSJ-H", "EUC-H", "UniJIS-UCS2-H", "Identity-H"):
        path = os.path.join(argv[1], name + ".pdf")
        with open(path, "wb") as f:
            f.write(encoding_pdf(name))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
