#!/usr/bin/env python3
"""Writes tests/data/security/vectors.txt: values of the standard security
handler computed with tests/security/pdfcrypt.py (hashlib, RC4 written out,
AES from python3-cryptography), which the security tests compare with the
library's own results.

    tools/make_security_vectors.py [--out FILE] [--check FILE]

Every value is fixed (no random salts), so the file is the same each time;
--check regenerates into memory and exits 1 when FILE differs.

Lines, fields apart by one space, bytes in hexadecimal ("-" for none):
  rc4 KEY PLAIN CIPHER
  legacy R KEYLEN P ENCMETA ID USERPW OWNERPW O U KEY      (revisions 2 to 4)
  unicode R PREPARED-USERPW PREPARED-OWNERPW O U OE UE KEY (revisions 5 and 6)
  hash R PASSWORD SALT UDATA HASH
  objkey DOCKEY NUM GEN AES OBJKEY
  aes KEY IV PLAIN CIPHER                                  (IV followed by the padded blocks)
"""

import argparse
import hashlib
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "security"))
import pdfcrypt  # noqa: E402


def h(b):
    return b.hex() if b else "-"


def legacy(revision, key_length, permissions, encrypt_metadata, first_id, user, owner):
    o = pdfcrypt.owner_entry(revision, key_length, owner, user)
    key = pdfcrypt.document_key(revision, key_length, user, o, permissions, first_id, encrypt_metadata)
    u = pdfcrypt.user_entry(revision, key, first_id)
    if revision >= 3:
        u += bytes(range(16))  # the last 16 bytes are arbitrary
    return "legacy %d %d %d %d %s %s %s %s %s %s" % (revision, key_length, permissions, int(encrypt_metadata),
                                                    h(first_id), h(user), h(owner), h(o), h(u), h(key))


def unicode(revision, user, owner, file_key, seed):
    salts = [hashlib.sha256(seed + bytes([i])).digest()[:8] for i in range(4)]
    u = pdfcrypt.hash_2b(revision, user, salts[0]) + salts[0] + salts[1]
    ue = pdfcrypt.aes_cbc(True, pdfcrypt.hash_2b(revision, user, salts[1]), bytes(16), file_key)
    o = pdfcrypt.hash_2b(revision, owner, salts[2], u) + salts[2] + salts[3]
    oe = pdfcrypt.aes_cbc(True, pdfcrypt.hash_2b(revision, owner, salts[3], u), bytes(16), file_key)
    return "unicode %d %s %s %s %s %s %s %s" % (revision, h(user), h(owner), h(o), h(u), h(oe), h(ue), h(file_key))


def vectors():
    lines = []
    # RC4: a published test vector, and a longer one.
    lines.append("rc4 %s %s %s" % (h(b"Key"), h(b"Plaintext"), h(pdfcrypt.rc4(b"Key", b"Plaintext"))))
    long_plain = bytes(i * 7 & 0xFF for i in range(300))
    lines.append("rc4 %s %s %s" % (h(bytes(range(1, 17))), h(long_plain), h(pdfcrypt.rc4(bytes(range(1, 17)), long_plain))))
    file_id = hashlib.md5(b"kanafix security vectors").digest()
    for revision, key_length, perms, meta, fid, user, owner in (
            (2, 5, -4, True, file_id, b"", b"owner"),
            (2, 5, -44, True, file_id, b"user", b"owner"),
            (2, 5, -4, True, b"", b"no id", b"owner"),                      # a file without ID
            (2, 5, -4, True, file_id, b"0123456789abcdefghijklmnopqrstuvwxyz", b"o"),  # cut to 32 bytes
            (3, 16, -3904, True, file_id, b"", b"owner"),
            (3, 16, -3904, True, file_id, b"user", b"owner"),
            (3, 7, -1, True, file_id, b"user", b"owner"),                   # 56 bits
            (4, 16, -1028, True, file_id, b"user", b"owner"),
            (4, 16, -1028, False, file_id, b"user", b"owner"),              # EncryptMetadata false
            (4, 16, -4, True, file_id, b"", b"\xe6\x9d\xbe")):
        lines.append(legacy(revision, key_length, perms, meta, fid, user, owner))
    file_key = hashlib.sha256(b"kanafix file key").digest()
    for revision in (5, 6):
        lines.append(unicode(revision, b"", b"owner", file_key, b"empty%d" % revision))
        lines.append(unicode(revision, b"user", b"owner", file_key, b"user%d" % revision))
        # The prepared forms of "ｶﾅ fix" with an ideographic space, and of a long password.
        lines.append(unicode(revision, "カナ fix".encode(), "松\u00a0竹".replace("\u00a0", " ").encode(),
                             file_key, b"kana%d" % revision))
    long_pw = ("パスワード" * 10).encode()  # 150 bytes, used up to 127
    lines.append(unicode(6, long_pw, b"owner", file_key, b"long"))
    for revision, pw, salt, udata in ((5, b"abc", b"saltsalt", b""), (6, b"abc", b"saltsalt", b""),
                                      (6, b"", b"12345678", bytes(range(48))), (6, long_pw, b"SALTsalt", b"")):
        lines.append("hash %d %s %s %s %s" % (revision, h(pw), h(salt), h(udata),
                                              h(pdfcrypt.hash_2b(revision, pw, salt, udata))))
    for key, num, gen, aes in ((bytes(range(5)), 12, 0, False), (bytes(range(16)), 0x123456, 0x789A, False),
                               (bytes(range(16)), 7, 0, True), (bytes(range(7)), 65536, 3, False)):
        lines.append("objkey %s %d %d %d %s" % (h(key), num, gen, int(aes), h(pdfcrypt.object_key(key, num, gen, aes))))
    for key, plain in ((bytes(range(16)), b"Japan1"), (bytes(range(16)), bytes(32)), (bytes(range(32)), b"Adobe"),
                       (bytes(range(32)), bytes(i & 0xFF for i in range(100)))):
        iv = hashlib.md5(key + plain).digest()
        pad = 16 - len(plain) % 16
        cipher = iv + pdfcrypt.aes_cbc(True, key, iv, plain + bytes([pad]) * pad)
        lines.append("aes %s %s %s %s" % (h(key), h(iv), h(plain), h(cipher)))
    return "# Written by tools/make_security_vectors.py from tests/security/pdfcrypt.py; do not edit.\n" + \
        "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--check")
    args = parser.parse_args()
    text = vectors()
    if args.check:
        with open(args.check) as f:
            if f.read() != text:
                print("%s differs from what tools/make_security_vectors.py writes" % args.check)
                return 1
        print("%s is up to date" % args.check)
        return 0
    out = args.out or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "security",
                                   "vectors.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
