#!/usr/bin/env python3
"""Writes the table of well-known Japanese font families (the stand-in table) as
C++ data: for each face its class, pitch, weight, every name form PDF files use
and the metric-compatible stand-ins, and the names of the known Japanese CMaps.

The families come from tools/data/japanese-font-families.txt (its header names
its sources); the CMap names from the file names of poppler-data's
cMap/Adobe-Japan1 folder, plus Identity-H and Identity-V. The Japanese names are
written out in Shift-JIS (Python's cp932 codec), UTF-8 and UTF-16BE.

usage: gen_standins.py [--families FILE] [--cmap-dir DIR] [--out FILE]
Exit 2 when the CMap folder is not installed.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gencommon  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CMAP_DIRS = ["/usr/share/poppler/cMap/Adobe-Japan1"]
CLASSES = {"mincho": "FontClass::kMincho", "gothic": "FontClass::kGothic"}
PITCHES = {"fixed": "FontPitch::kFixed", "proportional": "FontPitch::kProportional"}


def parse(path):
    faces = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [p.strip() for p in line.split("|")]
            head = fields[0].split()
            if len(head) != 3 or head[0] not in CLASSES or head[1] not in PITCHES:
                raise SystemExit("%s:%d: expected CLASS PITCH WEIGHT" % (path, number))
            face = {"class": head[0], "pitch": head[1], "weight": int(head[2]),
                    "en": [], "ps": [], "ja": [], "standin": []}
            for field in fields[1:]:
                key, _, value = field.partition("=")
                if key not in ("en", "ps", "ja", "standin") or not value:
                    raise SystemExit("%s:%d: bad field %r" % (path, number, field))
                if key == "standin":
                    face["standin"].extend(v.strip() for v in value.split(","))
                else:
                    face[key].append(value)
            if not face["en"] or not face["ps"]:
                raise SystemExit("%s:%d: a face needs en= and ps=" % (path, number))
            faces.append(face)
    return faces


def bytes_literal(data):
    """A C++ string_view literal for arbitrary bytes (octal escapes, so that no
    escape runs into the next character), with its length for embedded NULs."""
    out = []
    for b in data:
        ch = chr(b)
        if ch in '\\"':
            out.append("\\" + ch)
        elif 32 <= b < 127 and ch != "?":
            out.append(ch)
        else:
            out.append("\\%03o" % b)
    return 'std::string_view("%s", %d)' % ("".join(out), len(data))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--families", default=os.path.join(HERE, "data", "japanese-font-families.txt"))
    ap.add_argument("--cmap-dir")
    ap.add_argument("--out", default=os.path.join(HERE, "..", "koyo", "sysfont", "generated",
                                                  "JapaneseFamilyData.cpp"))
    args = ap.parse_args()
    cmap_dir = args.cmap_dir or gencommon.first_existing(CMAP_DIRS)
    if not cmap_dir or not os.path.isdir(cmap_dir):
        sys.stderr.write("poppler-data's cMap/Adobe-Japan1 folder is not installed\n")
        return 2
    cmaps = sorted(set(os.listdir(cmap_dir)) | {"Identity-H", "Identity-V"})
    faces = parse(args.families)

    names, face_rows, standins = [], [], []
    for face in faces:
        first_name = len(names)
        for en in face["en"]:
            names.append("{NameForm::kEnglish, %s}" % bytes_literal(en.encode("ascii")))
        for ps in face["ps"]:
            names.append("{NameForm::kPostScript, %s}" % bytes_literal(ps.encode("ascii")))
        for ja in face["ja"]:
            names.append("{NameForm::kJapaneseShiftJis, %s}" % bytes_literal(ja.encode("cp932")))
            names.append("{NameForm::kJapaneseUtf8, %s}" % bytes_literal(ja.encode("utf-8")))
            names.append("{NameForm::kJapaneseUtf16, %s}" % bytes_literal(ja.encode("utf-16-be")))
        first_standin = len(standins)
        standins.extend(gencommon.c_string(s) for s in face["standin"])
        face_rows.append("    {%s, %s, %s, %d, %d, %d, %d, %d}," % (
            gencommon.c_string(face["en"][0]), CLASSES[face["class"]], PITCHES[face["pitch"]],
            face["weight"], first_name, len(names) - first_name, first_standin,
            len(standins) - first_standin))

    text = [gencommon.header(
        "gen_standins.py",
        ["tools/data/japanese-font-families.txt (see its header for the published sources)",
         "file names of poppler-data's cMap/Adobe-Japan1 folder, plus Identity-H and Identity-V",
         "Python standard library codecs cp932, utf-8 and utf-16-be"],
        "Well-known Japanese font families: %d faces, %d name forms, %d known CMaps."
        % (len(faces), len(names), len(cmaps))),
        '#include "koyo/sysfont/JapaneseFamilyData.h"', "",
        "namespace koyo::sysfont_data {", "",
        "constinit const FamilyName kFamilyNames[] = {",
        "\n".join("    %s," % n for n in names),
        "};",
        "const size_t kFamilyNameCount = %d;" % len(names), "",
        "const std::string_view kStandInFamilies[] = {",
        gencommon.rows(standins, 4),
        "};",
        "const size_t kStandInFamilyCount = %d;" % len(standins), "",
        "// English name, class, pitch, weight, first name, name count, first stand-in, stand-in count",
        "const FamilyRow kFamilyRows[] = {",
        "\n".join(face_rows),
        "};",
        "const size_t kFamilyRowCount = %d;" % len(face_rows), "",
        "const std::string_view kKnownCMaps[] = {",
        gencommon.rows([gencommon.c_string(c) for c in cmaps], 4),
        "};",
        "const size_t kKnownCMapCount = %d;" % len(cmaps), "",
        "}  // namespace koyo::sysfont_data"]
    gencommon.write(args.out, "\n".join(text) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
