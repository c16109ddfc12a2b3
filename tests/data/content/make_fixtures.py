#!/usr/bin/python3
"""Writes the content-stream fixtures: pages made by reportlab and by
Ghostscript (ps2pdf), each put through `qpdf --qdf` so that the content
streams are plain text, and the content streams themselves as fuzz seeds.

Run from anywhere: /usr/bin/python3 tests/data/content/make_fixtures.py
Needs python3-reportlab, ghostscript and qpdf."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "fuzz_content")


def reportlab_pdf(path):
    from reportlab.lib import colors
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.cidfonts import UnicodeCIDFont
    from reportlab.pdfgen import canvas
    from reportlab.lib.utils import ImageReader
    from PIL import Image

    pdfmetrics.registerFont(UnicodeCIDFont("HeiseiMin-W3"))
    c = canvas.Canvas(path, pagesize=(300, 300), pageCompression=0, invariant=1)
    c.setFont("Helvetica", 14)
    c.drawString(20, 260, "Hello (world) \\ 100%")
    c.setFont("HeiseiMin-W3", 16)
    c.drawString(20, 230, "日本語のテキスト①㈱")
    c.setFillColor(colors.Color(0.2, 0.4, 0.8))
    c.setStrokeColor(colors.red)
    c.setLineWidth(2.5)
    c.setDash([6, 3], 1)
    c.rect(20, 120, 120, 80, fill=1, stroke=1)
    c.setDash()
    p = c.beginPath()
    p.moveTo(160, 120)
    p.curveTo(180, 220, 240, 220, 280, 120)
    p.close()
    c.drawPath(p, fill=1, stroke=1)
    c.saveState()
    c.translate(150, 60)
    c.rotate(15)
    t = c.beginText(0, 0)
    t.setFont("Times-Roman", 12)
    t.setCharSpace(1)
    t.setWordSpace(3)
    t.setLeading(14)
    t.textLines("two lines\nof text")
    c.drawText(t)
    c.restoreState()
    img = Image.new("RGB", (8, 8))
    for x in range(8):
        for y in range(8):
            img.putpixel((x, y), (x * 32, y * 32, 128))
    c.drawInlineImage(img, 20, 20, 40, 40)
    c.showPage()
    c.setFont("Courier", 10)
    for i in range(30):
        c.drawString(10, 290 - i * 9, "line %d: %s" % (i, "x" * i))
    c.showPage()
    c.save()


PS_PAGE = r"""%!PS
<< /PageSize [300 300] >> setpagedevice
/Helvetica findfont 18 scalefont setfont
20 250 moveto (Ghostscript page) show
0.8 0.1 0.1 setrgbcolor
newpath 20 20 moveto 280 20 lineto 150 200 lineto closepath fill
0 0 1 setrgbcolor 3 setlinewidth [4 2] 0 setdash
newpath 150 150 60 0 360 arc stroke
gsave 0.5 setgray 200 200 translate 30 rotate
/Times-Bold findfont 24 scalefont setfont 0 0 moveto (rotated) show grestore
0.2 0.7 0.3 0.1 setcmykcolor 40 60 100 40 rectfill
showpage
/Courier findfont 12 scalefont setfont
20 260 moveto (second page) show
newpath 20 20 moveto 100 100 lineto 180 20 lineto 260 100 lineto stroke
showpage
"""


def ghostscript_pdf(path, work):
    ps = os.path.join(work, "page.ps")
    with open(ps, "w") as f:
        f.write(PS_PAGE)
    subprocess.run(["ps2pdf", "-dCompatibilityLevel=1.4", ps, path], check=True)


def qdf(source, target):
    subprocess.run(["qpdf", "--qdf", "--object-streams=disable", "--deterministic-id", source, target], check=True)


def page_contents(path):
    """The content streams of a qdf file, in page order."""
    data = open(path, "rb").read()
    streams = []
    for m in re.finditer(rb"%% Contents for page \d+\n%% Original object ID: [^\n]*\n\d+ 0 obj\n<<.*?>>\nstream\n(.*?)endstream", data, re.S):
        streams.append(m.group(1))
    return streams


def main():
    os.makedirs(SEEDS, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        made = {"reportlab": os.path.join(work, "reportlab.pdf"), "ps2pdf": os.path.join(work, "ps2pdf.pdf")}
        reportlab_pdf(made["reportlab"])
        ghostscript_pdf(made["ps2pdf"], work)
        for name, source in made.items():
            target = os.path.join(HERE, name + "-qdf.pdf")
            qdf(source, target)
            for i, content in enumerate(page_contents(target)):
                with open(os.path.join(SEEDS, "%s-page%d" % (name, i + 1)), "wb") as f:
                    f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
