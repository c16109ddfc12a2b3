#!/usr/bin/python3
"""Puts two page pictures side by side under a title, each with a caption,
for the demo: python3 side_by_side.py BEFORE.png AFTER.png TITLE OUT.png"""

import sys

from PIL import Image, ImageDraw, ImageFont

MARGIN = 12
GAP = 24
CAPTION = 22


def side_by_side(before, after, title):
    left, right = Image.open(before).convert("RGB"), Image.open(after).convert("RGB")
    width = MARGIN * 2 + left.width + GAP + right.width
    height = MARGIN * 2 + CAPTION * 2 + max(left.height, right.height)
    sheet = Image.new("RGB", (width, height), "#d8d8d8")
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.load_default()
    draw.text((MARGIN, MARGIN), title, fill="black", font=font)
    top = MARGIN + CAPTION * 2
    for x, picture, caption in ((MARGIN, left, "before"), (MARGIN + left.width + GAP, right, "after kanafix")):
        draw.text((x, MARGIN + CAPTION), caption, fill="black", font=font)
        sheet.paste(picture, (x, top))
        draw.rectangle((x - 1, top - 1, x + picture.width, top + picture.height), outline="#606060")
    return sheet


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    side_by_side(argv[0], argv[1], argv[2]).save(argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
