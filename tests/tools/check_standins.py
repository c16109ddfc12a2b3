#!/usr/bin/python3
"""End to end with the machine's IPA fonts: repairs examples/standin-names.pdf
(fonts named after Windows and Acrobat Japanese fonts) with the kanafix tool,
then checks the result with independent readers:

- the report names the stand-in of each font;
- pdffonts lists every font as a CID TrueType font under the document's name;
- pdftotext gives the Japanese text;
- each W array and descriptor holds the stand-in's own metrics, measured here
  with fontTools from the font file;
- qpdf --check finds no error;
- pdftoppm and mutool draw, at 100 dpi, set every text line as wide (within a
  pixel) as a reference page that reportlab draws with the IPA font embedded;
- examples/reportlab-heisei.pdf, whose Type 0 fonts are complete, comes out
  byte for byte as it went in.

usage: check_standins.py KANAFIX
Exit 0: all checks pass; 1: a check failed; 77: a tool, a Python module or
an IPA font is missing.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_examples  # noqa: E402

EXAMPLE = os.path.join(ROOT, "examples", "standin-names.pdf")
# The stand-in each font must get on a machine whose Japanese fonts are the
# IPA fonts: metric-compatible for the MS fonts, same class and pitch otherwise.
EXPECTED = {"F1": "IPAMincho", "F2": "IPAMincho", "F3": "IPAPGothic", "F4": "IPAMincho",
            "F5": "IPAPGothic", "F6": "IPAPGothic", "F7": "IPAPMincho", "F8": "IPAPGothic",
            "T1": "IPAPMincho", "T2": "IPAPGothic", "V1": "IPAMincho"}
MONOSPACED_W = [1, 94, 500, 231, 389, 500, 631, 631, 500]
PROPORTIONAL_GROUPS = [(0x20, 0x7D, 1), (0x20, 0x7E, 231), (0xA0, 0xDF, 326), (0x7E, 0x7E, 631)]
DPI = 100
failures = []


def check(ok, what):
    print("%s: %s" % ("ok" if ok else "FAILED", what))
    if not ok:
        failures.append(what)


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, check=False, **kw)


def font_file(family):
    out = run("fc-list", "--format", "%{file}\n", ":fullname=" + family).stdout.decode().split()
    return sorted(out)[0] if out else None


def thousandths(value, upem):
    scaled = value * 1000 / upem
    return int(scaled + 0.5) if scaled >= 0 else -int(-scaled + 0.5)


class Metrics:
    """What the catalogue measures of a font file, measured again with fontTools."""

    def __init__(self, path):
        from fontTools.ttLib import TTFont
        font = TTFont(path)
        self.upem = font["head"].unitsPerEm
        self.cmap = font.getBestCmap()
        self.hmtx = font["hmtx"]
        head, hhea = font["head"], font["hhea"]
        self.box = [thousandths(v, self.upem) for v in (head.xMin, head.yMin, head.xMax, head.yMax)]
        self.ascent = thousandths(hhea.ascent, self.upem)
        self.descent = thousandths(hhea.descent, self.upem)

    def width(self, code):
        try:
            ch = bytes([code]).decode("cp932")
        except UnicodeDecodeError:
            return 0
        glyph = self.cmap.get(ord(ch))
        return thousandths(self.hmtx[glyph][0], self.upem) if glyph else 0

    def proportional_w(self):
        w = []
        for low, high, cid in PROPORTIONAL_GROUPS:
            if low == high:
                w += [cid, cid, self.width(low)]
            else:
                w += [cid, [self.width(c) for c in range(low, high + 1)]]
        return w


def parse_array(text, pos):
    """A PDF array of numbers and arrays starting at text[pos] == '['."""
    out = []
    pos += 1
    while True:
        m = re.compile(rb"\s*(\[|\]|-?\d+(?:\.\d+)?)").match(text, pos)
        if not m:
            raise ValueError("bad array at %d" % pos)
        tok = m.group(1)
        if tok == b"[":
            inner, pos = parse_array(text, m.start(1))
            out.append(inner)
            continue
        pos = m.end()
        if tok == b"]":
            return out, pos
        out.append(int(float(tok)))


def objects(path):
    """The objects of path as its last update leaves them: number -> body. The
    example and the repair write no object streams, so every object is found
    by its "N 0 obj" line; a later definition replaces an earlier one."""
    with open(path, "rb") as f:
        data = f.read()
    return {int(m.group(1)): m.group(2) for m in re.finditer(rb"(?m)^(\d+) 0 obj\s*(.*?)\s*endobj", data, re.S)}


def resolve(objs, body, key):
    m = re.search(rb"/" + key + rb" (\d+) 0 R", body)
    return objs[int(m.group(1))] if m else None


def check_fonts_of_file(out_pdf, report):
    replaced = {f["resource"]: f for f in report["replaced"]}
    check(sorted(replaced) == sorted(EXPECTED), "the report lists all 11 fonts as replaced: %s" % sorted(replaced))
    for key, family in EXPECTED.items():
        got = replaced.get(key, {}).get("standIn")
        check(got == family, "%s stands in for %s (got %s)" % (family, key, got))

    names = [base for _, base in make_examples.STANDIN_SIMPLE]
    names += [("%s-%s" % (base, enc)).encode() for _, base, enc in make_examples.STANDIN_COMPOSITE]
    names.append(b"MS-Mincho-Identity-V")
    listing = run("pdffonts", out_pdf).stdout.splitlines()[2:]
    rows = {}
    for line in listing:
        m = re.match(rb"^(.*?)\s+(CID TrueType|TrueType|CID Type 0C?|Type 1C?|Type 3)\s+", line)
        if m:
            rows[m.group(1)] = m.group(2)
    for name in names:
        check(rows.get(name) == b"CID TrueType", "pdffonts: %r is a CID TrueType font (got %r)" % (name, rows.get(name)))

    text = run("pdftotext", "-enc", "UTF-8", out_pdf, "-").stdout.decode("utf-8").replace("\u2011", "-")
    flat = re.sub(r"\s+", " ", text)
    for _, _, line in make_examples.standin_lines():
        check(line in flat, "pdftotext: %s" % line)
    check(make_examples.STANDIN_VERTICAL in flat.replace(" ", ""), "pdftotext: %s" % make_examples.STANDIN_VERTICAL)

    objs = objects(out_pdf)
    metrics = {family: Metrics(font_file(family)) for family in set(EXPECTED.values())}
    fixed = {"IPAMincho"}
    for num, body in objs.items():
        if b"/Subtype /CIDFontType2" not in body or b"/W [" not in body:
            continue
        base = re.search(rb"/BaseFont /(\S+)", body).group(1)
        w, _ = parse_array(body, body.index(b"/W [") + 3)
        # Find which resource this descendant belongs to through the Type 0 fonts.
        owner = None
        for onum, obody in objs.items():
            if re.search(rb"/DescendantFonts \[\s*%d 0 R" % num, obody):
                owner = onum
        resource = {1: "F1", 2: "F2", 3: "F3", 4: "F4", 5: "F5", 6: "F6", 7: "F7", 8: "F8",
                    11: "T1", 14: "T2", 17: "V1"}.get(owner)
        if not resource:
            continue
        family = EXPECTED[resource]
        m = metrics[family]
        want = MONOSPACED_W if family in fixed else m.proportional_w()
        check(w == want, "%s: W holds %s's widths" % (resource, family))
        if family in fixed:
            half = [m.width(c) for c in list(range(0x20, 0x7F)) + list(range(0xA1, 0xE0))]
            check(set(half) == {500}, "%s: %s's Latin and half-width codes are all 500 wide" % (resource, family))
        desc = resolve(objs, body, b"FontDescriptor")
        bbox, _ = parse_array(desc, desc.index(b"/FontBBox [") + 10)
        ascent = int(re.search(rb"/Ascent (-?\d+)", desc).group(1))
        descent = int(re.search(rb"/Descent (-?\d+)", desc).group(1))
        check(bbox == m.box and ascent == m.ascent and descent == m.descent,
              "%s: descriptor box %s, ascent %d, descent %d are %s's" % (resource, bbox, ascent, descent, family))

    qpdf = run("qpdf", "--check", out_pdf)
    check(qpdf.returncode == 0 and b"No syntax or stream encoding errors found" in qpdf.stdout,
          "qpdf --check: %s" % qpdf.stdout.decode().strip().splitlines()[-1:])


def reference_pdf(path):
    """The horizontal lines of the example set in the stand-in fonts themselves,
    embedded, at the same places."""
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont
    from reportlab.pdfgen import canvas
    for family in set(EXPECTED.values()):
        pdfmetrics.registerFont(TTFont(family, font_file(family)))
    c = canvas.Canvas(path, pagesize=(595, 842))
    y = 800
    for key, size, text in make_examples.standin_lines():
        c.setFont(EXPECTED[key], size)
        c.drawString(60, y, text)
        y -= 24
    c.showPage()
    c.save()


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.match(rb"P5\s+(?:#.*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(m.group(1)), int(m.group(2))
    return width, height, data[m.end():]


def line_extents(pgm):
    """Left and right ink column of each horizontal text line of the example."""
    width, height, pixels = pgm
    extents = []
    y = 800
    for _, size, _ in make_examples.standin_lines():
        top = int((842 - y - size * 0.9) * DPI / 72)
        bottom = int((842 - y + size * 0.25) * DPI / 72)
        # The vertical line at x = 540 is kept out: the band ends before it.
        right_limit = int(520 * DPI / 72)
        columns = [x for x in range(right_limit)
                   if any(pixels[row * width + x] < 128 for row in range(top, bottom + 1))]
        extents.append((columns[0], columns[-1]) if columns else None)
        y -= 24
    return extents


def render(tool, pdf, out_base):
    if tool == "pdftoppm":
        subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-singlefile", pdf, out_base], check=True)
        return read_pgm(out_base + ".pgm")
    subprocess.run(["mutool", "draw", "-q", "-r", str(DPI), "-c", "gray", "-o", out_base + ".pgm", pdf, "1"],
                   check=True)
    return read_pgm(out_base + ".pgm")


def check_rendering(out_pdf, tmp):
    ref = os.path.join(tmp, "reference.pdf")
    reference_pdf(ref)
    for tool in ("pdftoppm", "mutool"):
        got = line_extents(render(tool, out_pdf, os.path.join(tmp, tool + "-repaired")))
        want = line_extents(render(tool, ref, os.path.join(tmp, tool + "-reference")))
        for (key, _, _), g, w in zip(make_examples.standin_lines(), got, want):
            ok = g is not None and w is not None and abs((g[1] - g[0]) - (w[1] - w[0])) <= 1
            check(ok, "%s: line %s is %s px wide, the reference %s px" % (
                tool, key, g and g[1] - g[0] + 1, w and w[1] - w[0] + 1))


def check_complete_fonts(kanafix, tmp, env):
    source = os.path.join(ROOT, "examples", "reportlab-heisei.pdf")
    out_pdf = os.path.join(tmp, "reportlab-out.pdf")
    result = run(kanafix, source, out_pdf, env=env)
    report = result.stdout.decode()
    with open(source, "rb") as f, open(out_pdf, "rb") as g:
        same = f.read() == g.read()
    check(result.returncode == 0 and same, "reportlab-heisei.pdf comes out byte for byte")
    check("nothing to do" in report and report.count("already has widths") == 2,
          "its report: nothing to do, two fonts already have widths")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    kanafix = os.path.abspath(sys.argv[1])
    for tool in ("pdffonts", "pdftotext", "pdftoppm", "mutool", "qpdf", "fc-list"):
        if not shutil.which(tool):
            print("standins: %s is missing; skipped" % tool)
            return 77
    try:
        import fontTools  # noqa: F401
        import reportlab  # noqa: F401
    except ImportError as e:
        print("standins: %s; skipped" % e)
        return 77
    for family in set(EXPECTED.values()):
        if not font_file(family):
            print("standins: %s is not installed (fonts-ipafont); skipped" % family)
            return 77
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        out_pdf = os.path.join(tmp, "repaired.pdf")
        result = run(kanafix, "--json", EXAMPLE, out_pdf, env=env)
        check(result.returncode == 0, "kanafix exits 0 (%s)" % result.stderr.decode().strip())
        if result.returncode != 0:
            return 1
        check_fonts_of_file(out_pdf, json.loads(result.stdout))
        check_rendering(out_pdf, tmp)
        check_complete_fonts(kanafix, tmp, env)
    print("standins: %d checks failed" % len(failures) if failures else "standins: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
