"""Binary layouts of the catalogue files, templates and clips (little-endian)."""

import struct

CODEC = "gb18030"  # the program's code page: the same bytes as code page 936 for these texts


def gb(text):
    return text.encode(CODEC)


def crc32_mpeg2(data, value=0xFFFFFFFF):
    """CRC-32, polynomial 0x04C11DB7, not reflected, no final XOR."""
    for b in data:
        value ^= b << 24
        for _ in range(8):
            value = ((value << 1) ^ 0x04C11DB7) if value & 0x80000000 else (value << 1)
            value &= 0xFFFFFFFF
    return value


def i32(v):
    return struct.pack("<i", v if v < 0x80000000 else v - 0x100000000)


def downdict(crc_key, crc_ad, entries):
    """entries: (id, kind, name)"""
    out = bytearray(i32(crc_key) + i32(crc_ad) + i32(len(entries)))
    for ident, kind, name in entries:
        raw = gb(name)[:255]
        out += i32(ident) + struct.pack("<BBxx", kind, len(raw)) + raw
    return bytes(out)


def _field(text, limit):
    raw = gb(text)
    return raw if 1 <= len(raw) <= limit else b""


def downkey(records):
    out = bytearray(i32(len(records)))
    for r in records:
        text, clip, users = _field(r["name"], 1023), _field(r["clip"], 511), _field(r["user"], 511)
        head = b"".join(i32(r[k]) for k in (
            "recordid", "id", "begin", "end", "kind", "typeid", "carry24", "mp3id", "mp3crc", "mp3len",
            "carry40", "carry44", "sample", "ch", "mp3time", "mp3vbr", "mp3mode", "mp3speed", "mp3cmp"))
        head += i32(len(text)) + i32(len(clip)) + i32(len(users))
        assert len(head) == 88
        out += head + text + clip + users
    return bytes(out)


def downad(records):
    out = bytearray(i32(len(records)))
    for r in records:
        text, name = _field(r["ad_desc"], 1023), _field(r["name"], 511)
        head = b"".join(i32(r[k]) for k in ("ad_id", "artist", "horidayid", "industryid", "activeid"))
        head += i32(len(text)) + i32(r["mp3id"]) + i32(len(name))
        head += struct.pack("<Bxxx", r["carry1564"])
        head += b"".join(i32(r[k]) for k in (
            "mp3crc", "mp3len", "carry1576", "sample", "ch", "mp3time", "mp3vbr", "mp3mode", "mp3speed", "mp3cmp",
            "carry1608", "carry1612", "carry1616", "carry1620"))
        head += struct.pack("<Bxxx", 0) + i32(0) + i32(r["carry1632"])
        assert len(head) == 104
        out += head + text + name
    return bytes(out)


def ad_record_bytes(r, slot_count, aux_count, block_count):
    """The 1636-byte catalogue record layout, used as the head of a template file."""
    text = gb(r["ad_desc"])[:1023]
    name = gb(r["name"])[:511]
    out = bytearray(1636)
    struct.pack_into("<6i", out, 0, r["ad_id"], r["artist"], r["horidayid"], r["industryid"], r["activeid"], len(text))
    out[24:24 + len(text)] = text
    struct.pack_into("<i", out, 1048, r["mp3id"])
    out[1052:1052 + len(name)] = name
    struct.pack_into("<10i", out, 1568, r["mp3crc"], r["template_mp3len"], r["carry1576"], r["sample"], r["ch"],
                     r["mp3time"], r["mp3vbr"], r["mp3mode"], r["mp3speed"], r["mp3cmp"])
    struct.pack_into("<4i", out, 1608, r["carry1608"], slot_count, aux_count, block_count)
    return bytes(out)


def scramble(data, key):
    return bytes(b ^ key[i % 4] for i, b in enumerate(data))


def block_tables(blocks):
    """blocks: (source offset, pcm offset, left level, right level)"""
    src = b"".join(i32(b[0]) for b in blocks)
    pcm = b"".join(i32(b[1]) for b in blocks)
    left = b"".join(struct.pack("<h", b[2]) for b in blocks)
    right = b"".join(struct.pack("<h", b[3]) for b in blocks)
    return src + pcm + left + right


def template_file(record, slots, blocks, mp3, key=None):
    """slots: (start block, end block, kind, category, slot value, text start, text end, text)"""
    header = ad_record_bytes(record, len(slots), 0, len(blocks))
    header += i32(0) + (key or b"\0\0\0\0") + bytes(92)
    assert len(header) == 1736
    body = bytearray(i32(2 if key else 1) + header)
    for s in slots:
        raw = gb(s[7])[:255]
        body += i32(0) + b"".join(i32(v) for v in s[:7]) + raw + bytes(256 - len(raw))
    body += block_tables(blocks)
    body += scramble(mp3, key) if key else mp3
    return bytes(body)


def clip_file(blocks, mp3, key=None):
    assert len(blocks) != 1, "a plain clip of one block would read as the scrambled form"
    if key:
        return i32(1) + i32(len(blocks)) + block_tables(blocks) + key + scramble(mp3, key)
    return i32(len(blocks)) + block_tables(blocks) + mp3
