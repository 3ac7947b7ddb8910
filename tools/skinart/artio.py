"""What the artwork scripts of this folder share: the registry of images, colour mixing, PNG
encoding, and writing or checking the files.

    ART, art = registry()           @art("name.png") registers a function that draws an image
    run(ART, default_folder, argv)  writes every image; with --check exits 1 when a file differs

An image is anything with a png() method.
"""

import os
import struct
import sys
import zlib


def registry():
    images = {}

    def art(name):
        def register(fn):
            images[name] = fn
            return fn
        return register
    return images, art


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def png(width, height, rows, alpha):
    """PNG bytes of rows of pixel bytes, 8-bit RGB or, with alpha, RGBA."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def run(art, default_folder, argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = args[0] if args else default_folder
    os.makedirs(folder, exist_ok=True)
    stale = []
    for name, draw in sorted(art.items()):
        data = draw().png()
        path = os.path.join(folder, name)
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
            continue
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
