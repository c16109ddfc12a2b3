#!/usr/bin/python3
"""Embedding end to end with the machine's IPA fonts: repairs files with
`kanafix --embed` and reads the results with independent readers on a
configuration where fontconfig finds no font at all, so that only what the
file carries can show the text:

- every replaced font whose text a page shows (in its content, its forms or
  its annotations' appearances) is reported embedded, and pdffonts lists it embedded,
  as a subset (six-letter tag on the document's name) with a ToUnicode map;
- qpdf --check finds no error;
- pdftotext gives the Japanese text;
- pdftoppm draws the page the same with no font installed as with the IPA
  fonts installed (the embedded glyphs are drawn, not a system font), while
  the file repaired without embedding does not draw so;
- a page of 100 distinct characters in one font adds less than 60 KB;
- complete fonts (left alone, they have widths) get the subset too and keep
  their widths, under the same object numbers.

usage: check_embed.py KANAFIX
Exit 0: all checks pass; 1: a check failed; 77: a tool or an IPA font is missing.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_examples as ex  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from embed_common import check, empty_fontconfig, run, verdict  # noqa: E402


def hundred_kanji():
    """The first 100 characters of JIS level 1 (Shift-JIS 889F on)."""
    out = []
    code = 0x889F
    while len(out) < 100:
        lead, trail = code >> 8, code & 0xFF
        try:
            out.append(bytes([lead, trail]).decode("cp932"))
        except UnicodeDecodeError:
            pass
        code += 1
        if code & 0xFF > 0xFC:
            code = ((code >> 8) + 1) << 8 | 0x40
    return "".join(out)


def hundred_characters_file(path):
    doc = ex.Document("embed-100")
    resources = {"Font": {"F1": doc.add(ex.simple_truetype("MS-Mincho"))}, "ProcSet": ["PDF", "Text"]}
    text = hundred_kanji()
    body = [("F1", 12, text[i:i + 25]) for i in range(0, 100, 25)]
    root = ex.single_page(doc, resources, ex.lines(body))
    with open(path, "wb") as f:
        f.write(doc.finish(root, "100 characters"))
    return text



def render(pdf, env, prefix):
    run(["pdftoppm", "-r", "60", "-gray", "-f", "1", "-l", "1", pdf, prefix], env=env, check_rc=False)
    names = sorted(n for n in os.listdir(os.path.dirname(prefix)) if n.startswith(os.path.basename(prefix) + "-"))
    if not names:
        return b""
    with open(os.path.join(os.path.dirname(prefix), names[0]), "rb") as f:
        return f.read()


def squeeze(text):
    return "".join(text.split())


def check_file(kanafix, source, expected_text, scratch, no_fonts, limit=None):
    name = os.path.splitext(os.path.basename(source))[0]
    embedded = os.path.join(scratch, name + "-embed.pdf")
    plain = os.path.join(scratch, name + "-plain.pdf")
    report = run([kanafix, "--embed", source, embedded]).stdout.decode(errors="replace")
    run([kanafix, source, plain])
    replaced = [line for line in report.splitlines() if " text: " in line]
    embeds = [line for line in report.splitlines() if " embedded: " in line or " not embedded: " in line]
    check(replaced and len(embeds) == len(replaced) and all(" embedded: " in l for l in embeds),
          "%s: every replaced font embedded:\n%s" % (name, report))

    check(run(["qpdf", "--check", embedded], check_rc=False).returncode == 0, name + ": qpdf --check")
    fonts = run(["pdffonts", embedded]).stdout.decode(errors="replace").splitlines()[2:]
    cid = [line for line in fonts if "CID TrueType" in line]
    check(cid and all(line.split()[-5:-2] == ["yes", "yes", "yes"] for line in cid),
          name + ": pdffonts lists embedded subsets with ToUnicode:\n" + "\n".join(fonts))
    check(all(len(line) > 7 and line[6] == "+" for line in cid), name + ": subset tags")

    text = run(["pdftotext", embedded, "-"], env=no_fonts).stdout.decode(errors="replace")
    for expected in [expected_text] if isinstance(expected_text, str) else expected_text:
        check(squeeze(expected) in squeeze(text), name + ": pdftotext without fonts lacks %r:\n%s" % (expected, text))

    without = render(embedded, no_fonts, os.path.join(scratch, name + "-nofonts"))
    with_fonts = render(embedded, dict(os.environ), os.path.join(scratch, name + "-fonts"))
    check(without and without == with_fonts, name + ": pdftoppm draws the embedded glyphs with no font installed")
    plain_without = render(plain, no_fonts, os.path.join(scratch, name + "-plain-nofonts"))
    check(plain_without != without, name + ": without embedding the page draws otherwise with no font installed")

    if limit is not None:
        added = os.path.getsize(embedded) - os.path.getsize(source)
        print("%s: the update adds %d bytes" % (name, added))
        check(added < limit, "%s: update of %d bytes, limit %d" % (name, added, limit))


def complete_fonts_file(path):
    """reportlab's notice in its two Heisei CID fonts, complete Type 0 fonts
    with widths and no font file, and no other text."""
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.cidfonts import UnicodeCIDFont
    from reportlab.pdfgen import canvas

    for face in ("HeiseiMin-W3", "HeiseiKakuGo-W5"):
        pdfmetrics.registerFont(UnicodeCIDFont(face))
    c = canvas.Canvas(path, pagesize=(595, 842))
    c.setFont("HeiseiKakuGo-W5", 20)
    c.drawString(60, 780, ex.NOTICE[0])
    c.setFont("HeiseiMin-W3", 12)
    for i, text in enumerate(ex.NOTICE[1:]):
        c.drawString(60, 750 - 30 * i, text)
    c.showPage()
    c.save()


def shared_descendant_file(path):
    """Three complete Type 0 fonts over UniJIS-UCS2-H: two share one
    descendant (and so would share one font file), the third has its own."""
    doc = ex.Document("embed-shared")

    def descendant(base):
        descriptor = doc.add({"Type": "FontDescriptor", "FontName": ex.Name(base), "Flags": 4,
                              "FontBBox": [-123, -257, 1001, 910], "ItalicAngle": 0, "Ascent": 723,
                              "Descent": -241, "CapHeight": 709, "StemV": 69})
        return doc.add({"Type": "Font", "Subtype": "CIDFontType0", "BaseFont": ex.Name(base),
                        "CIDSystemInfo": {"Registry": b"Adobe", "Ordering": b"Japan1", "Supplement": 2},
                        "FontDescriptor": descriptor, "DW": 1000, "W": [1, [250, 333]]})

    def type0(base, desc):
        return doc.add({"Type": "Font", "Subtype": "Type0", "BaseFont": ex.Name(base + "-UniJIS-UCS2-H"),
                        "Encoding": ex.Name("UniJIS-UCS2-H"), "DescendantFonts": [desc]})

    shared = descendant("HeiseiMin-W3")
    fonts = {"S1": type0("HeiseiMin-W3", shared), "S2": type0("HeiseiMin-W3", shared),
             "O1": type0("HeiseiKakuGo-W5", descendant("HeiseiKakuGo-W5"))}
    content = (ex.show("S1", 12, 60, 780, "共有する子孫の一", "utf-16-be") +
               ex.show("S2", 12, 60, 750, "別の文字列です", "utf-16-be") +
               ex.show("O1", 12, 60, 720, "独立した書体", "utf-16-be"))
    root = ex.single_page(doc, {"Font": fonts}, content)
    with open(path, "wb") as f:
        f.write(doc.finish(root, "shared"))


def check_shared(kanafix, scratch):
    """Fonts that share a descendant are not embedded (one subset could not
    hold both texts); a font of its own is."""
    source = os.path.join(scratch, "shared.pdf")
    shared_descendant_file(source)
    embedded = os.path.join(scratch, "shared-embed.pdf")
    report = run([kanafix, "--embed", source, embedded]).stdout.decode(errors="replace")
    lines = report.splitlines()
    for font in ("S1", "S2"):
        check(any(l.strip().startswith(font + " ") and
                  "not embedded: it shares its descendant font with another font" in l for l in lines),
              "%s: a font sharing its descendant is not embedded:\n%s" % (font, report))
    check(any(l.strip().startswith("O1 ") and " embedded: " in l and "not embedded" not in l for l in lines),
          "O1: the font of its own is embedded:\n" + report)
    check(run(["qpdf", "--check", embedded], check_rc=False).returncode == 0, "shared: qpdf --check")
    fonts = run(["pdffonts", embedded]).stdout.decode(errors="replace").splitlines()[2:]
    check(sum(1 for line in fonts if line.split()[-5:-3] == ["yes", "yes"]) == 1,
          "shared: only the font of its own is embedded:\n" + "\n".join(fonts))


def type0_widths(pdf):
    """Object -> the W array of its descendant, for each Type 0 font of pdf."""
    data = json.loads(run(["qpdf", "--json=2", "--json-key=qpdf", pdf]).stdout)["qpdf"][1]
    objects = {key[4:]: value.get("value") for key, value in data.items() if key.startswith("obj:")}
    widths = {}
    for ref, value in objects.items():
        if not isinstance(value, dict) or value.get("/Subtype") != "/Type0":
            continue
        descendant = value["/DescendantFonts"][0]
        if isinstance(descendant, str):
            descendant = objects[descendant]
        widths[ref] = descendant.get("/W")
    return widths


def check_complete(kanafix, source, expected_text, scratch, no_fonts):
    """Complete Type 0 fonts: embedded with --embed, their widths kept."""
    name = os.path.splitext(os.path.basename(source))[0]
    embedded = os.path.join(scratch, name + "-embed.pdf")
    report = run([kanafix, "--embed", source, embedded]).stdout.decode(errors="replace")
    complete = [line for line in report.splitlines() if "left alone: already has widths" in line]
    embeds = [line for line in report.splitlines() if " embedded: " in line]
    check(complete and len(embeds) == len(complete) and all(" not embedded: " not in l for l in embeds),
          "%s: every complete font embedded:\n%s" % (name, report))
    check(run(["qpdf", "--check", embedded], check_rc=False).returncode == 0, name + ": qpdf --check")
    before, after = type0_widths(source), type0_widths(embedded)
    check(before and before == after, "%s: the complete fonts keep their widths and numbers: %s -> %s"
          % (name, before, after))
    fonts = run(["pdffonts", embedded]).stdout.decode(errors="replace").splitlines()[2:]
    cid = [line for line in fonts if "CID TrueType" in line]
    check(len(cid) == len(complete) and all(line.split()[-5:-2] == ["yes", "yes", "yes"] for line in cid),
          name + ": pdffonts lists embedded subsets with ToUnicode:\n" + "\n".join(fonts))
    text = run(["pdftotext", embedded, "-"], env=no_fonts).stdout.decode(errors="replace")
    check(squeeze(expected_text) in squeeze(text), name + ": pdftotext without fonts:\n" + text)
    without = render(embedded, no_fonts, os.path.join(scratch, name + "-nofonts"))
    with_fonts = render(embedded, dict(os.environ), os.path.join(scratch, name + "-fonts"))
    check(without and without == with_fonts, name + ": pdftoppm draws the embedded glyphs with no font installed")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    kanafix = sys.argv[1]
    for tool in ("qpdf", "pdffonts", "pdftotext", "pdftoppm", "mutool"):
        if shutil.which(tool) is None:
            print("check_embed: %s is missing" % tool)
            return 77
    if subprocess.run(["fc-list", "IPAMincho"], capture_output=True).stdout.strip() == b"":
        print("check_embed: the IPA fonts are not installed")
        return 77
    scratch = tempfile.mkdtemp(prefix="kanafix-embed-")
    try:
        no_fonts = empty_fontconfig(scratch)
        hundred = os.path.join(scratch, "hundred.pdf")
        text = hundred_characters_file(hundred)
        check_file(kanafix, hundred, text, scratch, no_fonts, limit=60 * 1024)
        examples = os.path.join(ROOT, "examples")
        check_file(kanafix, os.path.join(examples, "truetype-ipa.pdf"), ex.NOTICE[1], scratch, no_fonts)
        # Stand-ins for the Windows and Acrobat names, one of them vertical.
        check_file(kanafix, os.path.join(examples, "standin-names.pdf"), "縦書きの案内です", scratch, no_fonts)
        # The built-in Heisei records have no font file: the face standing in
        # for them gives the glyphs.
        check_file(kanafix, os.path.join(examples, "truetype-heisei.pdf"), ex.NOTICE[1], scratch, no_fonts)
        # Fonts used only in forms (nested) and annotation appearances; the
        # interactive form's default resources show no text and embed nothing.
        check_file(kanafix, os.path.join(examples, "fonts-in-forms.pdf"),
                   ["株式会社ソウムカ", "確認済み（山田）", "東京都千代田区"], scratch, no_fonts)
        check_shared(kanafix, scratch)
        # reportlab's Heisei fonts have their widths: left alone, but embedded.
        complete = os.path.join(scratch, "complete.pdf")
        complete_fonts_file(complete)
        check_complete(kanafix, complete, ex.NOTICE[1], scratch, no_fonts)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return verdict("embed")


if __name__ == "__main__":
    sys.exit(main())
