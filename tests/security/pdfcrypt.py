"""The standard security handler's key and password algorithms written again
from the published description, with Python's hashlib, a few lines of RC4
and AES from the cryptography package: an independent check of the library's
own code, shared by the security tests and tools/make_security_vectors.py."""

import hashlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def aes_cbc(encrypt, key, iv, data):
    cipher = Cipher(algorithms.AES(key), modes.CBC(iv))
    op = cipher.encryptor() if encrypt else cipher.decryptor()
    return op.update(data) + op.finalize()


def pad_password(password):
    return (password[:32] + PAD)[:32]


def document_key(revision, key_length, password, owner, permissions, first_id, encrypt_metadata=True):
    """Revisions 2 to 4: the key from a (raw) password."""
    data = pad_password(password) + owner[:32] + (permissions & 0xFFFFFFFF).to_bytes(4, "little") + first_id
    if revision >= 4 and not encrypt_metadata:
        data += b"\xff\xff\xff\xff"
    digest = hashlib.md5(data).digest()
    n = 5 if revision == 2 else key_length
    if revision >= 3:
        for _ in range(50):
            digest = hashlib.md5(digest[:n]).digest()
    return digest[:n]


def user_entry(revision, key, first_id):
    """The U value a key makes (revisions 2 to 4; the first 16 bytes count from 3 on)."""
    if revision == 2:
        return rc4(key, PAD)
    value = rc4(key, hashlib.md5(PAD + first_id).digest())
    for i in range(1, 20):
        value = rc4(bytes(b ^ i for b in key), value)
    return value


def owner_entry(revision, key_length, owner_password, user_password):
    """The O value of revisions 2 to 4."""
    digest = hashlib.md5(pad_password(owner_password)).digest()
    n = 5 if revision == 2 else key_length
    if revision >= 3:
        for _ in range(50):
            digest = hashlib.md5(digest).digest()
    key = digest[:n]
    value = rc4(key, pad_password(user_password))
    if revision >= 3:
        for i in range(1, 20):
            value = rc4(bytes(b ^ i for b in key), value)
    return value


def hash_2b(revision, password, salt, udata=b""):
    """The password hash of revisions 5 (SHA-256) and 6 (the iterated hash)."""
    password = password[:127]
    k = hashlib.sha256(password + salt + udata).digest()
    if revision < 6:
        return k
    i = 0
    while True:
        k1 = (password + k + udata) * 64
        e = aes_cbc(True, k[:16], k[16:32], k1)
        h = (hashlib.sha256, hashlib.sha384, hashlib.sha512)[sum(e[:16]) % 3]
        k = h(e).digest()
        i += 1
        if i >= 64 and e[-1] <= i - 32:
            return k[:32]


def unicode_key(revision, password, owner, user, owner_key, user_key):
    """Revisions 5 and 6: the document key when password is the user or the
    owner password, else None."""
    if hash_2b(revision, password, user[32:40]) == user[:32]:
        return aes_cbc(False, hash_2b(revision, password, user[40:48]), bytes(16), user_key[:32])
    if hash_2b(revision, password, owner[32:40], user[:48]) == owner[:32]:
        return aes_cbc(False, hash_2b(revision, password, owner[40:48], user[:48]), bytes(16), owner_key[:32])
    return None


def object_key(document_key, number, generation, aes):
    if len(document_key) == 32:
        return document_key
    data = document_key + number.to_bytes(4, "little")[:3] + generation.to_bytes(4, "little")[:2]
    if aes:
        data += b"sAlT"
    return hashlib.md5(data).digest()[:min(len(document_key) + 5, 16)]


def decrypt(method, key, data):
    """data of one string or stream decrypted with an object key."""
    if method == "RC4":
        return rc4(key, data)
    if len(data) < 16:
        return b""
    plain = aes_cbc(False, key, data[:16], data[16:len(data) - (len(data) - 16) % 16])
    if plain and 1 <= plain[-1] <= 16 and plain.endswith(bytes([plain[-1]]) * plain[-1]):
        plain = plain[:-plain[-1]]
    return plain
