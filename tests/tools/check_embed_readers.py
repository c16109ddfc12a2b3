#!/usr/bin/python3
"""Embedded subsets in three independent readers on a machine without
Japanese fonts. Each page of embed_fixtures.py (simple TrueType fonts with
Shift-JIS text, Type 0 fonts without widths, vertical text, text in forms and
annotation appearances, all naming the IPA faces) is repaired with
`kanafix --embed`, and the same text is drawn by reportlab with each IPA face
embedded (same page, sizes and places). With FONTCONFIG_FILE pointing at a
configuration that lists no font directory:

- pdftoppm, mutool draw and pdf.js (npm pdfjs-dist under Node) draw the
  repaired page like the reference page. At 100 dpi in gray, a pixel differs
  when its gray levels differ by more than 96 of 255; the differing pixels
  are counted against the reference's ink (its pixels darker than 128), since
  a page of text is mostly paper, and may be at most 2 % of it. Both files
  draw the same outlines at the same places, so at most anti-aliasing at
  glyph edges may differ; a glyph of another shape or a line moved by a pen
  width changes far more. The measure is checked to separate: the file
  repaired without embedding, drawn the same way (with no font, or with the
  reader's own fallback), must exceed it in every reader.
- qpdf --check finds no fault in the repaired file.
- each reader extracts the text: pdftotext, `mutool draw -F txt` and pdf.js's
  text content (and, for annotations, the text pdf.js reads from their
  appearances). mutool before 1.25 drops the ToUnicode entries of CIDs whose
  number lies outside the code space of the font's encoding CMap (it keeps
  them under the CID, checked against the encoding's ranges); with such a
  mutool the text check is reported as skipped, the drawing is still checked.

pdf.js is installed from npm into a cache folder outside the repository
(KANAFIX_NPM_CACHE, default ~/.cache/kanafix-npm); when npm cannot reach the
registry that part is skipped with a message.

usage: check_embed_readers.py KANAFIX [FIXTURE...]
Exit 0: all checks pass; 1: a check failed; 77: a tool or an IPA font is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from embed_common import check, empty_fontconfig, run, verdict  # noqa: E402
from embed_fixtures import FACES, FIXTURES  # noqa: E402


DPI = 100
# Gray levels (of 255) two pixels must differ by to count as different.
LEVEL = 96
# Gray level below which a pixel of the reference is ink.
INK = 128
# Differing pixels allowed, as a share of the reference's ink.
LIMIT = 0.02
PDFJS = "pdfjs-dist@5"
CANVAS = "@napi-rs/canvas"


def mutool_version():
    out = run(["mutool", "-v"], check_rc=False)
    found = re.search(r"(\d+)\.(\d+)", (out.stdout + out.stderr).decode(errors="replace"))
    return (int(found.group(1)), int(found.group(2))) if found else (0, 0)


def pdfjs_modules():
    """The folder holding pdfjs-dist and its canvas, installed on first use;
    None (after saying why) when npm cannot provide them."""
    if shutil.which("node") is None or shutil.which("npm") is None:
        print("pdf.js: skipped: node or npm is not installed")
        return None
    cache = os.environ.get("KANAFIX_NPM_CACHE", os.path.join(os.path.expanduser("~"), ".cache", "kanafix-npm"))
    modules = os.path.join(cache, "node_modules")
    if not os.path.isdir(os.path.join(modules, "pdfjs-dist")) or not os.path.isdir(os.path.join(modules, "@napi-rs")):
        os.makedirs(cache, exist_ok=True)
        try:
            result = run(["npm", "install", "--no-audit", "--no-fund", "--prefix", cache, PDFJS, CANVAS],
                         check_rc=False, timeout=600)
        except subprocess.TimeoutExpired:
            result = None
        if result is None or result.returncode != 0:
            print("pdf.js: skipped: npm could not install %s (registry unreachable?)" % PDFJS)
            return None
    return modules


class Reader:
    """One reader: draws page 1 as a gray image and extracts its text."""

    def __init__(self, name, draw, text):
        self.name, self.draw, self.text = name, draw, text


def poppler(env):
    def draw(pdf, out):
        prefix = out[:-4]
        run(["pdftoppm", "-r", str(DPI), "-gray", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, prefix], env=env)

    def text(pdf):
        return run(["pdftotext", pdf, "-"], env=env).stdout.decode(errors="replace")
    return Reader("pdftoppm", draw, text)


def mupdf(env):
    def draw(pdf, out):
        run(["mutool", "draw", "-q", "-r", str(DPI), "-c", "gray", "-o", out, pdf, "1"], env=env)

    def text(pdf):
        return run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf, "1"], env=env).stdout.decode(errors="replace")
    return Reader("mutool", draw, text)


def pdfjs(env, modules):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdfjs_page.mjs")

    def draw(pdf, out):
        run(["node", script, modules, pdf, out, str(DPI / 72.0)], env=env)

    def text(pdf):
        scratch = pdf + ".pdfjs.png"
        return run(["node", script, modules, pdf, scratch, "1"], env=env).stdout.decode(errors="replace")
    return Reader("pdf.js", draw, text)


def differing_share(image_path, reference_path):
    """Pixels of the image that differ from the reference, as a share of the
    reference's ink."""
    from PIL import Image, ImageChops
    image = Image.open(image_path).convert("L")
    reference = Image.open(reference_path).convert("L")
    if image.size != reference.size:
        return float("inf")
    ink = reference.point(lambda v: 255 if v < INK else 0).histogram()[255]
    diff = ImageChops.difference(image, reference).point(lambda v: 255 if v > LEVEL else 0)
    return diff.histogram()[255] / float(max(ink, 1))


def squeeze(text):
    """The text without white space; the wave dash the JIS mapping gives
    Shift-JIS 8160 and the full-width tilde of the Windows mapping count as
    one character."""
    return "".join(text.split()).replace("\u301c", "\uff5e")


def check_reader(reader, fixture, files, scratch, text_checked):
    images = {}
    for kind, pdf in files.items():
        images[kind] = os.path.join(scratch, "%s-%s-%s.png" % (fixture.name, reader.name, kind))
        reader.draw(pdf, images[kind])
    embedded = differing_share(images["embedded"], images["reference"])
    plain = differing_share(images["plain"], images["reference"])
    label = "%s, %s" % (fixture.name, reader.name)
    print("%s: differing pixels %.2f %% of the reference's ink (without embedding: %.2f %%)"
          % (label, 100 * embedded, 100 * plain))
    check(embedded <= LIMIT, "%s: the embedded page differs from the reference in %.2f %% of its ink"
          % (label, 100 * embedded))
    check(plain > LIMIT, "%s: the measure does not tell the page without embedding (%.2f %%) from the reference"
          % (label, 100 * plain))
    if not text_checked:
        return
    got = squeeze(reader.text(files["embedded"]))
    for text in fixture.texts:
        check(squeeze(text) in got, "%s: text of the embedded file lacks %r:\n%s" % (label, text, got))


def check_fixture(kanafix, fixture, readers, scratch, mutool_text):
    files = {kind: os.path.join(scratch, "%s-%s.pdf" % (fixture.name, kind))
             for kind in ("source", "embedded", "plain", "reference")}
    fixture.source(files["source"])
    fixture.reference(files["reference"], scratch)
    report = run([kanafix, "--embed", files["source"], files["embedded"]]).stdout.decode(errors="replace")
    check(report.count(" embedded: ") == fixture.fonts and " not embedded: " not in report,
          "%s: every font embedded:\n%s" % (fixture.name, report))
    qpdf = run(["qpdf", "--check", files["embedded"]], check_rc=False)
    check(qpdf.returncode == 0, "%s: qpdf --check:\n%s" % (fixture.name, qpdf.stdout.decode(errors="replace")))
    run([kanafix, files["source"], files["plain"]])
    del files["source"]
    for reader in readers:
        check_reader(reader, fixture, files, scratch, reader.name != "mutool" or mutool_text)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    kanafix = sys.argv[1]
    names = [f.name for f in FIXTURES]
    unknown = [name for name in sys.argv[2:] if name not in names]
    if unknown:
        print("check_embed_readers: no fixture %s (there are %s)" % (", ".join(unknown), ", ".join(names)),
              file=sys.stderr)
        return 2
    chosen = [f for f in FIXTURES if len(sys.argv) == 2 or f.name in sys.argv[2:]]
    for tool in ("pdftoppm", "pdftotext", "mutool", "qpdf"):
        if shutil.which(tool) is None:
            print("check_embed_readers: %s is missing" % tool)
            return 77
    if not all(os.path.exists(f) for f in FACES.values()):
        print("check_embed_readers: the IPA fonts are not installed")
        return 77
    try:
        import PIL  # noqa: F401  (probe only)
        import reportlab  # noqa: F401
        import fontTools  # noqa: F401
    except ImportError:
        print("check_embed_readers: python3-pil, python3-reportlab or python3-fonttools is missing")
        return 77
    scratch = tempfile.mkdtemp(prefix="kanafix-readers-")
    try:
        env = empty_fontconfig(scratch)
        readers = [poppler(env), mupdf(env)]
        modules = pdfjs_modules()
        if modules:
            readers.append(pdfjs(env, modules))
        version = mutool_version()
        mutool_text = version >= (1, 25)
        if not mutool_text:
            print("mutool %d.%d: text check skipped: before 1.25 it drops ToUnicode entries of CIDs outside "
                  "the encoding CMap's code space" % version)
        for fixture in chosen:
            check_fixture(kanafix, fixture, readers, scratch, mutool_text)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return verdict("embed readers")


if __name__ == "__main__":
    sys.exit(main())
