#!/usr/bin/python3
"""Writes tests/data/filter/: stream data encoded by coders that are not this
project's, with the bytes they encode, for the filter tests to decode.

Usage: tools/make_filter_fixtures.py [output folder]   (default tests/data/filter/)

Each case is two files: <name>.obj, one PDF stream object (the dictionary
names the filter and its parameters, the body is the encoded data, glued to
"endstream"), and <name>.raw, the bytes the data decodes to, as the
independent coder or decoder gives them:

- Python's zlib (compress at several levels; a copy cut short and one with a
  broken checksum, which still decode to the bytes before the damage);
- Python's base64.a85encode;
- Ghostscript's PostScript encoding filters (FlateEncode with the PNG and
  TIFF predictors, LZWEncode with and without EarlyChange and with a
  predictor, RunLengthEncode, ASCIIHexEncode, ASCII85Encode, CCITTFaxEncode,
  DCTEncode), where .raw is the input gs encoded (for DCTEncode, what djpeg
  decodes gs's JPEG to);
- Pillow's JPEG writer, decoded by djpeg;
- libtiff's tiffcp (CCITT Group 3 and Group 4 strips), .raw being the image
  Pillow wrote before tiffcp compressed it;
- qpdf: the cross-reference stream and an object stream of a file written with
  --compress-streams=y --object-streams=generate (PNG predictor), .raw being
  qpdf's own --filtered-stream-data.

Needs python3-pil, ghostscript, libjpeg-turbo-progs, libtiff-tools and qpdf.
The inputs are made from fixed seeds, so a rerun gives the same files as long
as the tools do not change.
"""

import base64
import io
import os
import random
import re
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def sample_text(n, seed):
    """Text-like bytes with repeats, as content streams have."""
    rng = random.Random(seed)
    words = [b"BT", b"ET", b"Tf", b"Td", b"Tj", b"/F1", b"12", b"0", b"q", b"Q", b"cm", b"re", b"f",
             b"<82a0>", b"(Hello)", b"1 0 0 1", b"72 720"]
    out = bytearray()
    while len(out) < n:
        out += rng.choice(words) + (b"\n" if rng.random() < 0.2 else b" ")
    return bytes(out[:n])


def sample_bytes(n, seed):
    rng = random.Random(seed)
    return bytes(rng.getrandbits(8) for _ in range(n))


def gradient_image(width, height, channels, bits=8):
    """Samples that predictors help with: smooth ramps and a few edges."""
    out = bytearray()
    top = (1 << bits) - 1
    for y in range(height):
        for x in range(width):
            for c in range(channels):
                v = (x * (c + 1) * 3 + y * 2 + (40 if (x // 7 + y // 5) % 3 == 0 else 0)) % (top + 1)
                if bits == 16:
                    out += bytes([v >> 8 & 255, v & 255]) if top > 255 else bytes([0, v])
                else:
                    out.append(v)
    if bits < 8:
        # Pack samples of bits bits, rows padded to whole bytes.
        packed = bytearray()
        per_row = width * channels
        for y in range(height):
            acc, nbits = 0, 0
            for i in range(per_row):
                acc = acc << bits | (out[y * per_row + i] & top)
                nbits += bits
                if nbits == 8:
                    packed.append(acc)
                    acc, nbits = 0, 0
            if nbits:
                packed.append(acc << (8 - nbits))
        return bytes(packed)
    return bytes(out)


def bilevel_image(width, height):
    """A 1-bit picture (1 = white, Pillow's sense), packed by rows."""
    im = Image.new("1", (width, height), 1)
    draw = ImageDraw.Draw(im)
    draw.rectangle([3, 4, width // 2, height // 3], fill=0)
    draw.ellipse([width // 3, height // 3, width - 5, height - 3], outline=0, width=3)
    draw.line([0, height - 1, width - 1, 0], fill=0, width=2)
    for x in range(0, width, 9):
        draw.point((x, height // 2), fill=0)
    return im


def write_case(folder, name, dictionary, encoded, raw):
    obj = b"1 0 obj\n<< " + dictionary + b" /Length %d >>\nstream\n" % len(encoded) + encoded + b"endstream\nendobj\n"
    with open(os.path.join(folder, name + ".obj"), "wb") as f:
        f.write(obj)
    with open(os.path.join(folder, name + ".raw"), "wb") as f:
        f.write(raw)


def gs_encode(tmp, raw, filter_ps):
    """raw encoded by a Ghostscript filter given as PostScript (parameters and
    the filter name, applied to the output file)."""
    src = os.path.join(tmp, "in.bin")
    dst = os.path.join(tmp, "out.bin")
    with open(src, "wb") as f:
        f.write(raw)
    program = (
        "/in (%s) (r) file def /out (%s) (w) file def "
        "/f out %s filter def /buf 65536 string def "
        "{ in buf readstring exch f exch writestring not { exit } if } loop "
        "f closefile out closefile quit" % (src, dst, filter_ps))
    subprocess.run(["gs", "-q", "-dNOSAFER", "-dNODISPLAY", "-dBATCH", "-c", program], check=True)
    with open(dst, "rb") as f:
        return f.read()


def djpeg(tmp, jpeg):
    path = os.path.join(tmp, "in.jpg")
    with open(path, "wb") as f:
        f.write(jpeg)
    # Status 2 is djpeg's "warnings" (a cut file): the rows it wrote are kept.
    done = subprocess.run(["djpeg", "-pnm", path], capture_output=True)
    if done.returncode not in (0, 2):
        raise RuntimeError("djpeg failed: %r" % done.stderr)
    pnm = done.stdout
    # P5/P6 header: magic, width, height, maxval, then one whitespace byte.
    m = re.match(rb"P[56]\s+(\d+)\s+(\d+)\s+(\d+)\s", pnm)
    return pnm[m.end():]


def python_cases(folder):
    text = sample_text(60000, 1)
    for level in (1, 6, 9):
        write_case(folder, "python-zlib-level%d" % level, b"/Filter /FlateDecode", zlib.compress(text, level), text)
    whole = zlib.compress(text, 6)
    # Cut in the middle: what inflates from the first part is the reference.
    cut = whole[: len(whole) // 2]
    d = zlib.decompressobj()
    write_case(folder, "python-zlib-cut", b"/Filter /FlateDecode", cut, d.decompress(cut))
    bad = whole[:-1] + bytes([whole[-1] ^ 0x5A])
    write_case(folder, "python-zlib-bad-checksum", b"/Filter /FlateDecode", bad, text)
    data = bytes(range(256)) + sample_bytes(5000, 2) + bytes(12)
    write_case(folder, "python-a85", b"/Filter /ASCII85Decode", base64.a85encode(data, wrapcol=72) + b"~>", data)
    write_case(folder, "python-zlib-then-a85", b"/Filter [/ASCII85Decode /FlateDecode]",
               base64.a85encode(zlib.compress(text[:20000])) + b"~>", text[:20000])


def gs_cases(folder, tmp):
    text = sample_text(40000, 3)
    cases = [
        ("gs-flate", text, "<< >> /FlateEncode", b"/Filter /FlateDecode"),
        ("gs-ahx", sample_bytes(3000, 4), "/ASCIIHexEncode", b"/Filter /ASCIIHexDecode"),
        ("gs-a85", sample_bytes(3001, 5) + bytes(8), "/ASCII85Encode", b"/Filter /ASCII85Decode"),
        ("gs-runlength", text[:5000] + bytes(300) + b"ab" * 200, "0 /RunLengthEncode", b"/Filter /RunLengthDecode"),
        ("gs-lzw", text, "<< >> /LZWEncode", b"/Filter /LZWDecode"),
        ("gs-lzw-early0", text, "<< /EarlyChange 0 >> /LZWEncode", b"/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>"),
        ("gs-lzw-random", sample_bytes(40000, 6), "<< >> /LZWEncode", b"/Filter /LZWDecode"),
    ]
    predictors = [
        # name, samples, parameters
        ("png15-rgb", gradient_image(37, 29, 3), "/Predictor 15 /Colors 3 /Columns 37"),
        ("png12-gray", gradient_image(100, 40, 1), "/Predictor 12 /Colors 1 /Columns 100"),
        ("png15-gray16", gradient_image(20, 25, 2, 16), "/Predictor 15 /Colors 2 /BitsPerComponent 16 /Columns 20"),
        ("png15-1bit", gradient_image(77, 30, 1, 1), "/Predictor 15 /Colors 1 /BitsPerComponent 1 /Columns 77"),
        ("png15-cmyk", gradient_image(31, 17, 4), "/Predictor 15 /Colors 4 /Columns 31"),
        ("tiff2-rgb", gradient_image(37, 29, 3), "/Predictor 2 /Colors 3 /Columns 37"),
        ("tiff2-4bit", gradient_image(33, 20, 1, 4), "/Predictor 2 /Colors 1 /BitsPerComponent 4 /Columns 33"),
        ("tiff2-2bit", gradient_image(35, 20, 3, 2), "/Predictor 2 /Colors 3 /BitsPerComponent 2 /Columns 35"),
        ("tiff2-16", gradient_image(10, 30, 1, 16), "/Predictor 2 /Colors 1 /BitsPerComponent 16 /Columns 10"),
    ]
    for name, raw, parms in predictors:
        cases.append(("gs-flate-" + name, raw, "<< %s >> /FlateEncode" % parms,
                      b"/Filter /FlateDecode /DecodeParms << " + parms.encode() + b" >>"))
    cases.append(("gs-lzw-png15-rgb", predictors[0][1], "<< %s >> /LZWEncode" % predictors[0][2],
                  b"/Filter /LZWDecode /DecodeParms << " + predictors[0][2].encode() + b" >>"))
    for name, raw, filter_ps, dictionary in cases:
        write_case(folder, name, dictionary, gs_encode(tmp, raw, filter_ps), raw)

    # CCITT: gs takes samples with 0 as black (BlackIs1 false), as PDF does.
    im = bilevel_image(83, 61)
    bits = im.tobytes()
    # Two-dimensional Group 3 is read with its end-of-line codes.
    for k, more in ((-1, ""), (0, ""), (0, " /EndOfLine true"), (2, " /EndOfLine true")):
        parms = "/K %d /Columns 83 /Rows 61%s" % (k, more)
        name = "gs-ccitt-k%s%s" % ("m1" if k < 0 else k, "-eol" if more else "")
        write_case(folder, name, b"/Width 83 /Height 61 /BitsPerComponent 1 /ColorSpace /DeviceGray "
                   b"/Filter /CCITTFaxDecode /DecodeParms << " + parms.encode() + b" >>",
                   gs_encode(tmp, bits, "<< %s >> /CCITTFaxEncode" % parms), bits)

    for name, channels, space in (("gray", 1, b"/DeviceGray"), ("rgb", 3, b"/DeviceRGB")):
        raw = gradient_image(45, 33, channels)
        jpeg = gs_encode(tmp, raw, "<< /Columns 45 /Rows 33 /Colors %d >> /DCTEncode" % channels)
        write_case(folder, "gs-dct-" + name, b"/Width 45 /Height 33 /BitsPerComponent 8 /ColorSpace " + space +
                   b" /Filter /DCTDecode", jpeg, djpeg(tmp, jpeg))


def pillow_cases(folder, tmp):
    for mode, space in (("L", b"/DeviceGray"), ("RGB", b"/DeviceRGB")):
        im = Image.new(mode, (64, 48))
        draw = ImageDraw.Draw(im)
        for y in range(48):
            draw.line([0, y, 63, y], fill=(y * 5) if mode == "L" else (y * 5, 255 - y * 4, (y * 13) % 256))
        draw.ellipse([10, 8, 50, 40], fill=200 if mode == "L" else (20, 200, 90))
        for progressive in (False, True):
            buf = io.BytesIO()
            im.save(buf, "JPEG", quality=80, progressive=progressive)
            jpeg = buf.getvalue()
            name = "pillow-dct-%s%s" % (mode.lower(), "-progressive" if progressive else "")
            write_case(folder, name, b"/Width 64 /Height 48 /BitsPerComponent 8 /ColorSpace " + space +
                       b" /Filter /DCTDecode", jpeg, djpeg(tmp, jpeg))
            if not progressive:
                # Cut short: the rows djpeg still produces are the reference.
                cut = jpeg[: len(jpeg) * 2 // 3]
                write_case(folder, name + "-cut", b"/Width 64 /Height 48 /BitsPerComponent 8 /ColorSpace " +
                           space + b" /Filter /DCTDecode", cut, djpeg(tmp, cut))


def tiff_strip(path):
    """The one strip of a TIFF file (Pillow reads the tags)."""
    with Image.open(path) as im:
        offsets = im.tag_v2[273]
        counts = im.tag_v2[279]
    assert len(offsets) == 1, "one strip expected"
    with open(path, "rb") as f:
        data = f.read()
    return data[offsets[0]: offsets[0] + counts[0]]


def tiffcp_cases(folder, tmp):
    im = bilevel_image(120, 70)
    plain = os.path.join(tmp, "plain.tif")
    im.save(plain, compression=None)
    # Pillow's 1 (white) bits are what libtiff codes as black: BlackIs1 true
    # gives them back as they were.
    for codec, k, options in (("g4", -1, "g4"), ("g3", 0, "g3:1d"), ("g3-2d", 1, "g3:2d")):
        coded = os.path.join(tmp, codec + ".tif")
        subprocess.run(["tiffcp", "-c", options, "-r", "70", plain, coded], check=True)
        write_case(folder, "tiffcp-ccitt-" + codec,
                   b"/Width 120 /Height 70 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
                   b"/DecodeParms << /K %d /Columns 120 /Rows 70 /BlackIs1 true >>" % k,
                   tiff_strip(coded), im.tobytes())


def qpdf_cases(folder, tmp):
    src = os.path.join(ROOT, "examples", "nested-tree.pdf")
    out = os.path.join(tmp, "qpdf.pdf")
    subprocess.run(["qpdf", "--compress-streams=y", "--object-streams=generate", "--deterministic-id", src, out], check=True)
    with open(out, "rb") as f:
        data = f.read()
    start = int(re.findall(rb"startxref\s+(\d+)", data)[-1])
    xref_num = int(re.match(rb"(\d+) 0 obj", data[start:]).group(1))
    objstm = re.search(rb"(\d+) 0 obj\s*<<[^>]*/Type /ObjStm", data)
    for name, num in (("qpdf-xref-stream", xref_num), ("qpdf-object-stream", int(objstm.group(1)))):
        shown = subprocess.run(["qpdf", "--show-object=%d" % num, out], check=True, capture_output=True).stdout.strip()
        raw = subprocess.run(["qpdf", "--show-object=%d" % num, "--raw-stream-data", out], check=True,
                             capture_output=True).stdout
        filtered = subprocess.run(["qpdf", "--show-object=%d" % num, "--filtered-stream-data", out], check=True,
                                  capture_output=True).stdout
        # qpdf prints a line about the stream, then the dictionary.
        shown = shown[shown.index(b"<<") + 2: shown.rindex(b">>")].strip()
        dictionary = re.sub(rb"/Length \d+", b"", shown)
        write_case(folder, name, dictionary, raw, filtered)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "filter")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        python_cases(folder)
        gs_cases(folder, tmp)
        pillow_cases(folder, tmp)
        tiffcp_cases(folder, tmp)
        qpdf_cases(folder, tmp)


if __name__ == "__main__":
    main()
