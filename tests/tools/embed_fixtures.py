"""The pages the reader comparison repairs, each with the page reportlab
draws from the same text with the IPA faces embedded: the same words in the
same faces at the same sizes and places.

- simple: simple TrueType fonts without widths and Shift-JIS strings;
- type0: Type 0 fonts without W over 90ms-RKSJ-H;
- vertical: Type 0 fonts without W2 over 90ms-RKSJ-V and Identity-V, in
  columns. reportlab writes no vertical text, so its page is drawn glyph by
  glyph where vertical writing puts each glyph: the glyph is the vertical form
  the face's vert feature gives the character, its origin is at half its
  advance and at its vertical origin (top side bearing plus its top, from
  vmtx and glyf), and the pen moves down by its vertical advance;
- forms: text on the page, in a form, in a form nested in it, in a free-text
  comment's appearance and in a text field's appearance.

Only the fixed-pitch IPA faces are used: a replaced font gives the two-byte
codes of its encoding the full width and takes the one-byte widths from the
face, which are the fixed-pitch faces' own advances too.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_examples as ex  # noqa: E402
from pdfsyntax import literal_string  # noqa: E402

FACES = {
    "IPAMincho": "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "IPAGothic": "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
}
# (font, size, x, y, text): kana, kanji, ASCII, full-width and half-width forms.
LINES = [
    ("IPAMincho", 20, 60, 780, ex.NOTICE[0]),
    ("IPAMincho", 12, 60, 750, ex.NOTICE[1]),
    ("IPAGothic", 12, 60, 720, ex.NOTICE[2]),
    ("IPAMincho", 12, 60, 690, ex.NOTICE[4]),
    ("IPAGothic", 16, 60, 650, "縦横の表示と検索：東京都千代田区"),
]
# (font, encoding, size, x, y, text) of the vertical columns: brackets,
# punctuation, the long vowel mark and small kana have vertical forms;
# the half-width digit stands upright. Readers set glyphs on whole pixels or
# quarter pixels down the page, so a glyph whose origin falls on such an
# edge goes to either side of it on a rounding error: at 18 pt a glyph is 25
# pixels at 100 dpi, so every glyph of a column lies at the same fraction of
# a pixel, and from 793 down that fraction is 1/18, well inside an eighth.
COLUMNS = [
    ("IPAMincho", "90ms-RKSJ-V", 18, 520, 793, "「受付時間」は9時から。"),
    ("IPAGothic", "Identity-V", 18, 470, 793, "メールでのご連絡は、しょうしょうお待ちください。"),
]
# (font, size, x, y, text, place) of the forms page.
PLACED = [
    ("IPAMincho", 16, 60, 800, "株式会社ソウムカ　総務課", "letterhead"),
    ("IPAGothic", 10, 420, 800, "社外秘・複製禁止", "stamp"),
    ("IPAMincho", 12, 60, 700, "注記と透かしは書式の中にあります。", "page"),
    ("IPAGothic", 12, 62, 606, "確認済み（山田）", "comment"),
    ("IPAMincho", 12, 62, 506, "東京都千代田区", "field"),
]


class Fixture:
    """One page: how to write the broken file and the reference, the texts
    every reader must extract (annotations' included) and the number of
    fonts the repair embeds."""

    def __init__(self, name, source, reference, texts, fonts):
        self.name, self.source, self.reference = name, source, reference
        self.texts, self.fonts = texts, fonts


def _canvas(path):
    """A reportlab page, with the IPA faces registered as RefIPAMincho and
    RefIPAGothic."""
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont
    from reportlab.pdfgen import canvas

    for face, file in FACES.items():
        pdfmetrics.registerFont(TTFont("Ref" + face, file))
    return canvas.Canvas(path, pagesize=(ex.A4[2], ex.A4[3]))


def _save(doc, root, path):
    with open(path, "wb") as f:
        f.write(doc.finish(root, doc.name))


def _reference_lines(path, lines):
    c = _canvas(path)
    for font, size, x, y, text in lines:
        c.setFont("Ref" + font, size)
        c.drawString(x, y, text)
    c.showPage()
    c.save()


def simple_source(path):
    doc = ex.Document("readers-simple")
    names = {face: "F%d" % (i + 1) for i, face in enumerate(FACES)}
    resources = {"Font": {names[f]: doc.add(ex.simple_truetype(f)) for f in FACES}}
    content = b"".join(ex.show(names[font], size, x, y, text) for font, size, x, y, text in LINES)
    _save(doc, ex.single_page(doc, resources, content), path)


def type0_source(path):
    doc = ex.Document("readers-type0")
    names = {face: "T%d" % (i + 1) for i, face in enumerate(FACES)}
    resources = {"Font": {names[f]: doc.add(ex.type0_without_widths(doc, f, "90ms-RKSJ-H")) for f in FACES}}
    content = b"".join(ex.show(names[font], size, x, y, text) for font, size, x, y, text in LINES)
    _save(doc, ex.single_page(doc, resources, content), path)


def vertical_source(path):
    doc = ex.Document("readers-vertical")
    fonts, content = {}, b""
    for i, (face, encoding, size, x, y, text) in enumerate(COLUMNS):
        key = "V%d" % (i + 1)
        fonts[key] = doc.add(ex.type0_without_widths(doc, face, encoding))
        if encoding == "Identity-V":
            # The document's own CIDs: those the horizontal Shift-JIS CMap gives.
            data = b"".join(b"%c%c" % (c >> 8, c & 0xFF) for c in ex.sjis_to_cid(text))
        else:
            data = text.encode("cp932")
        content += b"BT /%s %d Tf %d %d Td %s Tj ET\n" % (key.encode(), size, x, y, literal_string(data))
    _save(doc, ex.single_page(doc, {"Font": fonts}, content), path)


class VerticalFace:
    """A face as vertical writing uses it: the vertical form of a character
    (the single substitutions of the vert and vrt2 features), and its
    vertical metrics in units of the em."""

    def __init__(self, file):
        from fontTools.ttLib import TTFont
        self.font = TTFont(file)
        self.em = float(self.font["head"].unitsPerEm)
        self.substitutes = {}
        gsub = self.font["GSUB"].table if "GSUB" in self.font else None
        for record in gsub.FeatureList.FeatureRecord if gsub else []:
            if record.FeatureTag not in ("vert", "vrt2"):
                continue
            for index in record.Feature.LookupListIndex:
                lookup = gsub.LookupList.Lookup[index]
                for table in lookup.SubTable:
                    table = getattr(table, "ExtSubTable", table)
                    self.substitutes.update(getattr(table, "mapping", {}))

    def glyph(self, char):
        nominal = self.font.getBestCmap()[ord(char)]
        return self.substitutes.get(nominal, nominal)

    def metrics(self, glyph):
        """(horizontal advance, vertical advance, vertical origin y) in ems."""
        advance, _ = self.font["hmtx"][glyph]
        vertical, top_bearing = self.font["vmtx"][glyph]
        outline = self.font["glyf"][glyph]
        top = getattr(outline, "yMax", 0) if outline.numberOfContours else 0
        return advance / self.em, vertical / self.em, (top_bearing + top) / self.em

    def save_vertical(self, chars, path):
        """A copy whose character map sends chars to their vertical forms,
        under a name of its own: reportlab tells embedded faces apart by
        their PostScript names."""
        for record in self.font["name"].names:
            if record.nameID == 6:
                record.string = record.toUnicode() + "-Vertical"
        for table in self.font["cmap"].tables:
            if table.isUnicode():
                for char in chars:
                    if ord(char) in table.cmap:
                        table.cmap[ord(char)] = self.glyph(char)
        self.font.save(path)


def vertical_reference(path, scratch):
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont

    c = _canvas(path)
    for i, (face, _, size, x, y, text) in enumerate(COLUMNS):
        shapes = VerticalFace(FACES[face])
        glyphs = [shapes.glyph(char) for char in text]
        file = os.path.join(scratch, "vertical-%d.ttf" % i)
        shapes.save_vertical(text, file)
        pdfmetrics.registerFont(TTFont("Vert%d" % i, file))
        c.setFont("Vert%d" % i, size)
        for char, glyph in zip(text, glyphs):
            advance, vertical, origin = shapes.metrics(glyph)
            c.drawString(x - advance / 2 * size, y - origin * size, char)
            y -= vertical * size
    c.showPage()
    c.save()


def forms_source(path):
    """A letterhead form holding a nested stamp form, a line of the page's own,
    a free-text comment and a text field, each appearance at its Rect."""
    doc = ex.Document("readers-forms")
    fonts = {place: doc.add(ex.simple_truetype(font)) for font, _, _, _, _, place in PLACED}
    at = {place: (font, size, x, y, text) for font, size, x, y, text, place in PLACED}

    def shown(place):
        _, size, x, y, text = at[place]
        return ex.show("F", size, x, y, text)

    def own(place):
        return {"Font": {"F": fonts[place]}}

    stamp = ex.form_xobject(doc, shown("stamp"), own("stamp"))
    letterhead = ex.form_xobject(doc, shown("letterhead") + b"/Fm2 Do\n",
                                 dict(own("letterhead"), XObject={"Fm2": stamp}))
    pages, page = doc.reserve(), doc.reserve()
    comment_rect = [60, 600, 300, 630]
    comment = doc.add({"Type": "Annot", "Subtype": "FreeText", "Rect": comment_rect,
                       "Contents": ex.utf16_text(at["comment"][4]), "DA": b"/F 12 Tf 0 g", "F": 4, "P": page,
                       "AP": {"N": ex.form_xobject(doc, shown("comment"), own("comment"), comment_rect)}})
    field_rect = [60, 500, 300, 530]
    field_ap = ex.form_xobject(doc, b"/Tx BMC\n" + shown("field") + b"EMC\n", own("field"), field_rect)
    field = doc.add({"Type": "Annot", "Subtype": "Widget", "FT": "Tx", "T": b"address",
                     "V": ex.utf16_text(at["field"][4]), "DA": b"/F 12 Tf 0 g", "Rect": field_rect, "F": 4,
                     "AP": {"N": field_ap}, "P": page})
    contents = doc.add_stream(b"q /Fm1 Do Q\n" + shown("page"))
    doc.put(page, {"Type": "Page", "Parent": pages, "MediaBox": ex.A4, "Contents": contents,
                   "Resources": dict(own("page"), XObject={"Fm1": letterhead}), "Annots": [comment, field]})
    doc.put(pages, {"Type": "Pages", "Kids": [page], "Count": 1})
    root = doc.add({"Type": "Catalog", "Pages": pages,
                    "AcroForm": {"Fields": [field], "DA": b"/F 12 Tf 0 g", "DR": own("field")}})
    _save(doc, root, path)


FIXTURES = [
    Fixture("simple", simple_source, lambda path, scratch: _reference_lines(path, LINES),
            [line[4] for line in LINES], len(FACES)),
    Fixture("type0", type0_source, lambda path, scratch: _reference_lines(path, LINES),
            [line[4] for line in LINES], len(FACES)),
    Fixture("vertical", vertical_source, vertical_reference, [column[5] for column in COLUMNS], len(COLUMNS)),
    Fixture("forms", forms_source, lambda path, scratch: _reference_lines(path, [p[:5] for p in PLACED]),
            [p[4] for p in PLACED], len(PLACED)),
]
