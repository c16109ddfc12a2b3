#!/usr/bin/env python3
"""End-to-end check of encrypted files: every form of the standard security
handler, made by qpdf from an example file (tools/make_encrypted_pdfs.sh), is
repaired by the kanafix tool, and the result is checked by others and by hand:

- `qpdf --check` with the password is clean;
- `qpdf --decrypt` of the result shows the new Type 0 fonts;
- `pdftotext` gives the Japanese text of the page;
- the strings of the new objects, decrypted here with a key computed
  independently (pdfcrypt.py: hashlib, RC4 by hand, AES from cryptography),
  are what the repair writes; that key is also the one qpdf reports;
- the password and the key appear in no log line, report or JSON;
- a wrong password, and no password where one is needed, fail with a clear
  message and write nothing; DoKanafix tries the empty password only.

usage: check_encrypted_repair.py KANAFIX LIBKANAFIX SOURCE_ROOT
Exit 0: all pass; 1: a check fails; 77: qpdf, pdftotext or cryptography missing."""

import ctypes
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    import pdfcrypt  # noqa: E402
except ImportError:
    pdfcrypt = None

USER = "ume-no-hana-7"
OWNER = "matsu-take-3"
SOURCE = "examples/truetype-ipa.pdf"
# A line of the example's page, as pdftotext gives it.
TEXT = "IPAMincho：2024年4月1日（月）から受付時間が変わります。"
# What each handler is called in the report.
HANDLERS = {
    "rc4-40": "RC4 40-bit, revision 2",
    "rc4-128": "RC4 128-bit, revision 3",
    "aes-128": "AES-128, revision 4",
    "aes-256": "AES-256, revision 6",
}

failures = []


def fail(case, text):
    failures.append("%s: %s" % (case, text))
    print("FAIL %s: %s" % (case, text))


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


# ---- reading PDF syntax just enough for the update section --------------------

def pdf_strings(text):
    """The strings of an object's text, decoded (literal and hexadecimal), in order."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i:i + 1]
        if c == b"(":
            depth, i, buf = 1, i + 1, bytearray()
            while i < n and depth:
                ch = text[i:i + 1]
                if ch == b"\\":
                    nxt = text[i + 1:i + 2]
                    esc = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"b": b"\b", b"f": b"\f"}
                    if nxt in esc:
                        buf += esc[nxt]
                        i += 2
                    elif nxt.isdigit():
                        m = re.match(rb"[0-7]{1,3}", text[i + 1:i + 4])
                        buf.append(int(m.group(0), 8) & 0xFF)
                        i += 1 + len(m.group(0))
                    elif nxt in (b"\r", b"\n"):
                        i += 2
                    else:
                        buf += nxt
                        i += 2
                    continue
                if ch == b"(":
                    depth += 1
                elif ch == b")":
                    depth -= 1
                    if depth == 0:
                        i += 1
                        break
                buf += ch
                i += 1
            out.append(bytes(buf))
        elif c == b"<" and text[i + 1:i + 2] != b"<":
            j = text.index(b">", i)
            digits = re.sub(rb"\s", b"", text[i + 1:j])
            if len(digits) % 2:
                digits += b"0"
            out.append(bytes.fromhex(digits.decode()))
            i = j + 1
        elif c == b"<":
            i += 2
        else:
            i += 1
    return out


def objects_in(data):
    """(number, generation, text) of each indirect object in data."""
    return [(int(m.group(1)), int(m.group(2)), m.group(3))
            for m in re.finditer(rb"(\d+) (\d+) obj\r?\n(.*?)endobj", data, re.S)]


def encrypt_entries(path, password):
    """The Encrypt dictionary's entries and the first ID string, read through qpdf."""
    trailer = run(["qpdf", "--password=" + password, "--show-object=trailer", path]).stdout
    ref = re.search(rb"/Encrypt (\d+) 0 R", trailer)
    first_id = pdf_strings(trailer[trailer.index(b"/ID"):])[0]
    text = run(["qpdf", "--password=" + password, "--show-object=%s" % ref.group(1).decode(), path]).stdout
    entries = {}
    for key in (b"O", b"U", b"OE", b"UE"):
        m = re.search(rb"/" + key + rb" ([(<])", text)
        if m:
            entries[key.decode()] = pdf_strings(text[m.start(1):])[0]
    for key in (b"P", b"R", b"V", b"Length"):
        m = re.search(rb"/" + key + rb" (-?\d+)", text)
        if m:
            entries[key.decode()] = int(m.group(1))
    entries["EncryptMetadata"] = b"/EncryptMetadata false" not in text
    entries["AES"] = b"/AESV2" in text or b"/AESV3" in text
    return entries, first_id


def independent_key(entries, first_id, password):
    """The document key computed here, from the password the file opens with."""
    revision = entries["R"]
    pw = password.encode("utf-8")
    if revision >= 5:
        return pdfcrypt.unicode_key(revision, pw, entries["O"], entries["U"], entries["OE"], entries["UE"])
    length = 16 if revision == 4 else entries.get("Length", 40) // 8
    key = pdfcrypt.document_key(revision, length, pw, entries["O"], entries["P"], first_id,
                                entries["EncryptMetadata"])
    match = 32 if revision == 2 else 16
    if pdfcrypt.user_entry(revision, key, first_id)[:match] == entries["U"][:match]:
        return key
    # The owner password: O decrypts to the padded user password.
    digest = pdfcrypt.hashlib.md5(pdfcrypt.pad_password(pw)).digest()
    n = 5 if revision == 2 else length
    if revision >= 3:
        for _ in range(50):
            digest = pdfcrypt.hashlib.md5(digest).digest()
    user = entries["O"][:32]
    for i in ([0] if revision == 2 else range(19, -1, -1)):
        user = pdfcrypt.rc4(bytes(b ^ i for b in digest[:n]), user)
    return pdfcrypt.document_key(revision, length, user, entries["O"], entries["P"], first_id,
                                 entries["EncryptMetadata"])


# ---- one case ---------------------------------------------------------------------

def check_case(tool, work, name, user_password, how, password):
    case = "%s (%s)" % (name, how)
    src = os.path.join(work, name + ".pdf")
    out = os.path.join(work, "%s-%s-out.pdf" % (name, how))
    log = os.path.join(work, "%s-%s.log" % (name, how))
    args = [tool, "--json", "--log", log]
    if how == "password-file":
        pwfile = os.path.join(work, "pw-%s.txt" % name)
        with open(pwfile, "w") as f:
            f.write(password + "\n")
        args += ["--password-file", pwfile]
    elif how == "password":
        args += ["--password", password]
    before = open(src, "rb").read()
    result = run(args + [src, out])
    if result.returncode != 0:
        fail(case, "kanafix exit %d: %s" % (result.returncode, result.stderr.decode(errors="replace")))
        return
    report = json.loads(result.stdout)
    family = name.replace("-user", "").replace("-clearmeta", "")
    if not report["encrypted"] or report["security"] != HANDLERS[family]:
        fail(case, "report says encrypted=%r security=%r" % (report["encrypted"], report["security"]))
    if len(report["replaced"]) != 4:
        fail(case, "%d fonts replaced, not 4" % len(report["replaced"]))
    if open(src, "rb").read() != before:
        fail(case, "the input changed")
    data = open(out, "rb").read()
    if not data.startswith(before):
        fail(case, "the result does not start with the input")
    opener = password if how != "none" else user_password

    check = run(["qpdf", "--check", "--password=" + opener, out])
    if check.returncode != 0 or b"No syntax or stream encoding errors" not in check.stdout:
        fail(case, "qpdf --check: %s" % (check.stdout + check.stderr).decode(errors="replace")[-400:])

    decrypted = os.path.join(work, "%s-%s-plain.pdf" % (name, how))
    dec = run(["qpdf", "--password=" + opener, "--decrypt", "--qdf", "--object-streams=disable", out, decrypted])
    plain = open(decrypted, "rb").read() if dec.returncode in (0, 3) else b""
    for needle, count in ((b"/Subtype /Type0", 4), (b"/Subtype /CIDFontType2", 4), (b"/Ordering (Japan1)", 4),
                          (b"/Encoding /90ms-RKSJ-H", 2), (b"/Encoding /90msp-RKSJ-H", 2)):
        if plain.count(needle) < count:
            fail(case, "qpdf --decrypt shows %d x %s, not %d" % (plain.count(needle), needle.decode(), count))

    text = run(["pdftotext", "-upw" if how != "password" else "-opw", opener, out, "-"]).stdout.decode("utf-8", "replace")
    if TEXT not in text:
        fail(case, "pdftotext does not give the page's text: %r" % text[:200])

    # The new objects' strings, decrypted here.
    entries, first_id = encrypt_entries(out, opener)
    key = independent_key(entries, first_id, opener)
    if key is None:
        fail(case, "the password does not open the file by the independent algorithm")
        return
    shown = run(["qpdf", "--show-encryption-key", "--show-encryption", "--password=" + opener, out]).stdout
    qkey = re.search(rb"Encryption key = ([0-9a-f]+)", shown)
    if not qkey or bytes.fromhex(qkey.group(1).decode()) != key:
        fail(case, "the independent key differs from the one qpdf reports")
    aes = entries["AES"]
    method = "AES" if aes else "RC4"
    found = {}
    for number, generation, body in objects_in(data[len(before):]):
        okey = pdfcrypt.object_key(key, number, generation, aes)
        for raw in pdf_strings(re.sub(rb"stream\r?\n.*?endstream", b"", body, flags=re.S)):
            found.setdefault(pdfcrypt.decrypt(method, okey, raw), []).append(number)
    for expected in (b"Adobe", b"Japan1", b"libkoyo"):
        if expected not in found:
            fail(case, "no string of the update decrypts to %r (got %r)" % (expected, sorted(found)[:8]))
    date = [s for s in found if s.startswith(b"D:")]
    if not date:
        fail(case, "the Info dictionary's new date does not decrypt to a date")

    check_in_place(case, args, src, out, opener, work, "%s-%s" % (name, how))

    # Nothing secret in what the tool writes.
    written = result.stdout + result.stderr + (open(log, "rb").read() if os.path.exists(log) else b"")
    for secret in {USER, OWNER, password}:
        if secret and secret.encode() in written:
            fail(case, "the password %r appears in the report or log" % secret)
    if key.hex().encode() in written.lower() or key in written:
        fail(case, "the document key appears in the report or log")


def undated(data):
    """data with the dates a repair stamps made alike."""
    return re.sub(rb"\(D:\d{14}", b"(D:00000000000000", data)


def check_in_place(case, args, src, out, opener, work, stem):
    """A repair of a copy of src in place appends what the repair into out did:
    decrypted, the same file (the encrypted bytes differ in length with the
    escapes their strings need, and AES strings with their random IVs)."""
    target = os.path.join(work, stem + "-inplace.pdf")
    shutil.copyfile(src, target)
    inode = os.stat(target).st_ino
    result = run(args + ["--in-place", target])
    if result.returncode != 0:
        fail(case, "in place: kanafix exit %d: %s" % (result.returncode, result.stderr.decode(errors="replace")))
        return
    if os.stat(target).st_ino != inode:
        fail(case, "in place: the file was replaced, not appended to")
    plain = []
    for path in (out, target):
        decrypted = path + ".qdf"
        # --static-id: qpdf would make the second ID of each new file its own.
        dec = run(["qpdf", "--password=" + opener, "--static-id", "--decrypt", "--qdf", "--object-streams=disable",
                   path, decrypted])
        plain.append(undated(open(decrypted, "rb").read()) if dec.returncode in (0, 3) else None)
    if plain[0] is None or plain[0] != plain[1]:
        fail(case, "in place: decrypted, the result differs from the repair into a copy")


def check_refusals(tool, lib, work):
    src = os.path.join(work, "aes-256-user.pdf")
    for how, extra, message in (("no password", [], "encrypted document"),
                                ("wrong password", ["--password", "not-" + USER], "incorrect password")):
        out = os.path.join(work, "refused-%s.pdf" % how.replace(" ", "-"))
        log = os.path.join(work, "refused.log")
        result = run([tool, "--json", "--log", log] + extra + [src, out])
        report = json.loads(result.stdout) if result.stdout else {}
        if result.returncode != 1 or report.get("status") != "failed":
            fail(how, "exit %d, report %r" % (result.returncode, report))
        if os.path.exists(out):
            fail(how, "an output file was written")
        logged = open(log, "rb").read() if os.path.exists(log) else b""
        if message.encode() not in logged:
            fail(how, "the log does not say %r: %r" % (message, logged[-300:]))
        if USER.encode() in logged + result.stdout + result.stderr:
            fail(how, "the password appears in the report or log")
    # A bad password file is a usage error before any file is touched.
    result = run([tool, "--password-file", os.path.join(work, "absent.txt"), src, os.path.join(work, "x.pdf")])
    if result.returncode != 2 or os.path.exists(os.path.join(work, "x.pdf")):
        fail("password file", "a missing password file gives exit %d" % result.returncode)

    # The exports: the empty user password only. A sanitized build's library
    # cannot be loaded into Python (its runtime must come first): "-".
    if lib == "-":
        return
    kanafix = ctypes.CDLL(lib)
    kanafix.KanafixInitialize.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    kanafix.DoKanafix.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]
    kanafix.KanafixInitialize(os.path.join(work, "exports.log").encode(), work.encode())
    for name, expected in (("aes-256", 0), ("rc4-40", 0), ("aes-256-user", 1), ("rc4-128-user", 1)):
        out = os.path.join(work, "exports-%s.pdf" % name)
        message = ctypes.create_string_buffer(1024)
        rc = kanafix.DoKanafix(os.path.join(work, name + ".pdf").encode(), out.encode(), message, b"1.2.0")
        if rc != expected:
            fail("DoKanafix " + name, "returned %d: %s" % (rc, message.value))
        if expected == 1 and (os.path.exists(out) or not message.value.startswith(b"cannot open PDF Document")):
            fail("DoKanafix " + name, "output left or message %r" % message.value)


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 1
    tool, lib, root = argv[1:]
    if pdfcrypt is None or not shutil.which("qpdf") or not shutil.which("pdftotext"):
        print("encrypted repair: qpdf, pdftotext or python3-cryptography is missing; skipped")
        return 77
    work = tempfile.mkdtemp(prefix="kanafix-encrypted-")
    try:
        make = run(["bash", os.path.join(root, "tools/make_encrypted_pdfs.sh"), os.path.join(root, SOURCE), work,
                    USER, OWNER])
        if make.returncode != 0:
            print(make.stderr.decode())
            return 1
        with open(os.path.join(work, "cases.tsv")) as f:
            rows = [line.rstrip("\n").split("\t") for line in f][1:]
        for name, user_password, what in rows:
            print("case %s: %s" % (name, what))
            if user_password:
                check_case(tool, work, name, user_password, "password-file", user_password)
                check_case(tool, work, name, user_password, "password", OWNER)
            else:
                check_case(tool, work, name, user_password, "none", "")
        check_refusals(tool, lib, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
