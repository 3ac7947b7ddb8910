#!/usr/bin/env python3
"""Signs the update announcement that the catalogue server publishes as "announce.json".

  announce_sign.py keygen KEYFILE        makes a new operator key (PEM, keep it private) and prints
                                         its public key
  announce_sign.py public KEYFILE        prints the public key: the program's setting 软件升级公钥
  announce_sign.py digest ARCHIVE        prints the archive's SHA-256, for "archiveSha256"
  announce_sign.py sign KEYFILE VALUES   prints announce.json for VALUES, a JSON file holding the
                                         object to announce: latestVersion, updateMode (3 forced),
                                         archiveUrl, archiveSha256, pictureId, dataBaseUrl, clipBaseUrl

The announcement is {"announcement": "<the values as JSON text>", "signature": "<hex>"}: the
Ed25519 signature covers the UTF-8 bytes of that text exactly, so it needs no canonical form.
latestVersion never goes down from one announcement to the next: the program keeps the highest
version it took (setting 已接受公告版本) and ignores an older announcement, so that an old signed
one replayed cannot move its servers.
"""

import hashlib
import json
import os
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey


def generate_key(path):
    key = Ed25519PrivateKey.generate()
    pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                            serialization.NoEncryption())
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(pem)
    return key


def load_key(path):
    with open(path, "rb") as f:
        key = serialization.load_pem_private_key(f.read(), password=None)
    if not isinstance(key, Ed25519PrivateKey):
        raise ValueError("%s is no Ed25519 key" % path)
    return key


def public_hex(key):
    return key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw).hex()


def sha256_file(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(65536), b""):
            digest.update(block)
    return digest.hexdigest()


def announcement(values, key=None):
    """The document for the values, signed when a key is given."""
    text = json.dumps(values, ensure_ascii=False, separators=(",", ":"))
    doc = {"announcement": text}
    if key is not None:
        doc["signature"] = key.sign(text.encode("utf-8")).hex()
    return json.dumps(doc, ensure_ascii=False, indent=1).encode("utf-8")


def main(argv):
    if len(argv) == 3 and argv[1] == "keygen":
        print(public_hex(generate_key(argv[2])))
    elif len(argv) == 3 and argv[1] == "public":
        print(public_hex(load_key(argv[2])))
    elif len(argv) == 3 and argv[1] == "digest":
        print(sha256_file(argv[2]))
    elif len(argv) == 4 and argv[1] == "sign":
        with open(argv[3], encoding="utf-8") as f:
            values = json.load(f)
        sys.stdout.buffer.write(announcement(values, load_key(argv[2])))
        sys.stdout.buffer.write(b"\n")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
