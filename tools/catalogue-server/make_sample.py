#!/usr/bin/env python3
"""Builds the sample catalogue that the local catalogue server publishes.

Voices are spoken by espeak-ng (Mandarin) and encoded by lame; everything else is
derived from them. The sample update (an operator key, a small archive and the values the
server announces) and the sample picture are made here too. Usage: make_sample.py OUTPUT_FOLDER
"""

import concurrent.futures
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "announce-sign"))
import announce_sign  # noqa: E402
import catalogue_formats as fmt  # noqa: E402

ARTISTS = [(11, "晓晓女声", "cmn+f3", 0), (12, "云扬男声", "cmn", 1)]  # id, name, voice, scrambled
INDUSTRIES = [(21, "超市"), (22, "餐饮")]
ACTIVITIES = [(31, "开业"), (32, "促销")]
HOLIDAYS = [(41, "春节"), (42, "国庆")]
KEY_TYPES = [(51, "店名"), (52, "商品")]
PHRASE_TYPES = [(61, "优惠")]
# kind 2 key words and kind 3 phrases: (id, kind, category, text, users)
WORDS = [
    (101, 2, 51, "好运超市", "张三|李四"),
    (102, 2, 51, "幸福餐厅", " 王五 | 赵六 |孙七|周八|吴九"),
    (103, 2, 52, "新鲜水果", ""),
    (104, 2, 52, "海鲜", "x"),
    (201, 3, 61, "全场八折", "张三"),
    (202, 3, 61, "买一送一", ""),
]
# (ad id, holiday, industry, activity, parts): a part is plain text or (word id) for a slot
ADS = [
    (1001, 0, 21, 32, ["欢迎光临", 101, "，本店", 103, 201]),
    (1002, 0, 22, 31, [102, "开业大吉，", 104, 202]),
    (1003, 42, 21, 0, ["国庆快乐，欢迎光临"]),
]
PAGE_SIZE = 2
# The update the sample announces (its archive address and digest are added when the server
# knows its port) and the picture it names.
UPDATE_VALUES = {"latestVersion": 9, "updateMode": 0, "pictureId": "shop01", "dataBaseUrl": "", "clipBaseUrl": ""}
UPDATE_FILES = {"update-notes.txt": "Orvane 9: the sample update of the local catalogue server.\n"}
SCRAMBLE_KEY = b"\x5a\xc3\x19\xe7"
# Clips whose stored name carries the server's folder before a backslash: (artist, word id).
FOLDER_CLIPS = {(12, 104): "voices"}


def make_update(out):
    """The operator key, the archive and the values of the sample update, and the sample picture."""
    update_dir = os.path.join(out, "update")
    pictures_dir = os.path.join(out, "pictures")
    os.makedirs(update_dir, exist_ok=True)
    os.makedirs(pictures_dir, exist_ok=True)
    key = announce_sign.generate_key(os.path.join(update_dir, "announce-key.pem"))
    with open(os.path.join(update_dir, "public-key.txt"), "w", encoding="ascii") as f:
        f.write(announce_sign.public_hex(key) + "\n")
    with zipfile.ZipFile(os.path.join(update_dir, "softup.rar"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in UPDATE_FILES.items():
            z.writestr(name, text)
    with open(os.path.join(update_dir, "values.json"), "w", encoding="utf-8") as f:
        json.dump(UPDATE_VALUES, f, indent=1)
    shutil.copyfile(os.path.join(HERE, "shop-banner.jpg"), os.path.join(pictures_dir, UPDATE_VALUES["pictureId"] + ".jpg"))


def speak(text, voice, folder, stem):
    wav = os.path.join(folder, stem + ".wav")
    mp3 = os.path.join(folder, stem + ".mp3")
    subprocess.run(["espeak-ng", "-v", voice, "-w", wav, text], check=True, capture_output=True)
    subprocess.run(["lame", "--quiet", "-t", "-b", "32", "-m", "m", wav, mp3], check=True, capture_output=True)
    with wave.open(wav) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        samples = struct.unpack("<%dh" % (w.getnframes() * channels), w.readframes(w.getnframes()))
    with open(mp3, "rb") as f:
        data = f.read()
    return data, rate, channels, samples


BITRATES = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
            2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def frames(mp3):
    """Offsets and channel mode of the Layer III frames."""
    pos, out, mode = 0, [], 0
    while pos + 4 <= len(mp3):
        h = int.from_bytes(mp3[pos:pos + 4], "big")
        if h >> 21 != 0x7FF:
            pos += 1
            continue
        version = (h >> 19) & 3
        bitrate = BITRATES[1 if version == 3 else 2][(h >> 12) & 15]
        rate = RATES[version][(h >> 10) & 3]
        pad = (h >> 9) & 1
        mode = (h >> 6) & 3
        length = (144000 if version == 3 else 72000) * bitrate // rate + pad
        out.append(pos)
        pos += length
    return out, mode


def blocks_of(mp3, samples, channels, per_frame):
    offsets, mode = frames(mp3)
    blocks = []
    for i, off in enumerate(offsets):
        chunk = samples[i * per_frame * channels:(i + 1) * per_frame * channels]
        left = chunk[0::channels]
        right = chunk[1::channels] if channels > 1 else []
        level = lambda s: min(32767, sum(abs(v) for v in s) // len(s)) if s else 0
        blocks.append((off, i * per_frame * channels * 2, level(left), level(right)))
    return blocks, mode


def build(out):
    clips_dir = os.path.join(out, "clips")
    data_dir = os.path.join(out, "data")
    for d in (clips_dir, data_dir):
        os.makedirs(d, exist_ok=True)
    make_update(out)
    work = tempfile.mkdtemp(prefix="catalogue-voices-")
    words = {w[0]: w for w in WORDS}
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for artist, _, voice, _ in ARTISTS:
            for w in WORDS:
                jobs[("w", artist, w[0])] = pool.submit(speak, w[3], voice, work, "w%d_%d" % (artist, w[0]))
            for ad in ADS:
                text = "".join(p if isinstance(p, str) else words[p][3] for p in ad[4])
                jobs[("a", artist, ad[0])] = pool.submit(speak, text, voice, work, "a%d_%d" % (artist, ad[0]))
        voices = {k: v.result() for k, v in jobs.items()}
    shutil.rmtree(work, ignore_errors=True)

    key_records, ad_records = [], []
    for artist, _, _, scrambled in ARTISTS:
        key = SCRAMBLE_KEY if scrambled else None
        for ident, kind, category, text, users in WORDS:
            mp3, rate, ch, samples = voices[("w", artist, ident)]
            per_frame = 1152 if rate >= 32000 else 576
            blocks, mode = blocks_of(mp3, samples, ch, per_frame)
            name = "clip_%d_%d.mp3key" % (artist, ident)
            data = fmt.clip_file(blocks, mp3, key)
            with open(os.path.join(clips_dir, name), "wb") as f:
                f.write(data)
            if (artist, ident) in FOLDER_CLIPS:
                name = FOLDER_CLIPS[(artist, ident)] + "\\" + name
            key_records.append(dict(
                recordid=artist, id=ident, begin=0, end=len(blocks) - 1, kind=kind, typeid=category, carry24=7,
                mp3id=artist * 1000 + ident, mp3crc=fmt.crc32_mpeg2(data), mp3len=len(data), carry40=0, carry44=3,
                sample=rate, ch=ch, mp3time=len(samples) // ch // rate, mp3vbr=0, mp3mode=mode, mp3speed=32,
                mp3cmp=int.from_bytes(key, "little", signed=True) if key else 0, name=text, clip=name, user=users))
        for n, (ad_id, holiday, industry, activity, parts) in enumerate(ADS):
            mp3, rate, ch, samples = voices[("a", artist, ad_id)]
            per_frame = 1152 if rate >= 32000 else 576
            blocks, mode = blocks_of(mp3, samples, ch, per_frame)
            text = "".join(p if isinstance(p, str) else words[p][3] for p in parts)
            slots, chars = [], 0
            total_chars = len(text)
            for p in parts:
                piece = p if isinstance(p, str) else words[p][3]
                if not isinstance(p, str):
                    w = words[p]
                    start_b = len(fmt.gb(text[:chars]))
                    first = len(blocks) * chars // total_chars
                    last = len(blocks) * (chars + len(piece)) // total_chars
                    slots.append((first, last, w[1], w[2], 0, start_b, start_b + len(fmt.gb(piece)), piece))
                chars += len(piece)
            key = SCRAMBLE_KEY if n % 2 else None
            name = "ad_%d_%d.tpl" % (artist, ad_id)
            record = dict(ad_id=ad_id, artist=artist, horidayid=holiday, industryid=industry, activeid=activity,
                          ad_desc=text, mp3id=artist * 10000 + ad_id, name=name, carry1564=1, mp3crc=0,
                          template_mp3len=len(mp3), carry1576=5, sample=rate, ch=ch,
                          mp3time=len(samples) // ch // rate, mp3vbr=0, mp3mode=mode, mp3speed=32,
                          mp3cmp=int.from_bytes(key, "little", signed=True) if key else 0, carry1608=9, carry1612=0,
                          carry1616=0, carry1620=0, carry1632=4)
            data = fmt.template_file(record, slots, blocks, mp3, key)
            with open(os.path.join(clips_dir, name), "wb") as f:
                f.write(data)
            record.update(mp3crc=fmt.crc32_mpeg2(data), mp3len=len(data))
            ad_records.append(record)

    downkey = fmt.downkey(key_records)
    downad = fmt.downad(ad_records)
    dict_entries = ([(i, 1, n) for i, n, _, _ in ARTISTS] + [(i, 2, n) for i, n in INDUSTRIES] +
                    [(i, 3, n) for i, n in ACTIVITIES] + [(i, 4, n) for i, n in HOLIDAYS] +
                    [(i, 5, n) for i, n in KEY_TYPES] + [(i, 6, n) for i, n in PHRASE_TYPES] +
                    [(99, 7, "未知")])
    files = {
        "downkey.dat": downkey,
        "downad.dat": downad,
        "downdict.dat": fmt.downdict(fmt.crc32_mpeg2(downkey), fmt.crc32_mpeg2(downad), dict_entries),
    }
    for name, data in files.items():
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(data)

    s = lambda v: str(v)
    entries = lambda table: [{"id": s(i), "name": n} for i, n in table]
    pages = {
        "dict_json.asp": {
            "keytype": entries(KEY_TYPES), "record_dict": entries([(a[0], a[1]) for a in ARTISTS]),
            "active_dict": entries(ACTIVITIES), "horiday_dict": entries(HOLIDAYS),
            "industry_dict": entries(INDUSTRIES), "phrasetype_dict": entries(PHRASE_TYPES)},
    }
    for kind, member, page in ((2, "keyinfo", "key_json.asp"), (3, "phrinfo", "phr_json.asp")):
        pages[page] = {member: [{k: s(r[src]) for k, src in (
            ("id", "id"), ("recordid", "recordid"), ("mp3id", "mp3id"), ("typeid", "typeid"), ("begin", "begin"),
            ("end", "end"), ("name", "name"), ("user", "user"))} for r in key_records if r["kind"] == kind]}
    for kind, member, page in ((2, "keymp3info", "mp3key_json.asp"), (3, "phrmp3info", "mp3phr_json.asp")):
        pages[page] = {member: [dict({k: s(r[k]) for k in (
            "recordid", "mp3speed", "typeid", "sample", "ch", "mp3len", "mp3crc", "mp3mode", "mp3time", "mp3vbr",
            "mp3cmp")}, id=s(r["mp3id"]), name=r["clip"], mp3text=r["name"]) for r in key_records if r["kind"] == kind]}
    ad_pages = {}
    for artist, _, _, _ in ARTISTS:
        mine = [r for r in ad_records if r["artist"] == artist]
        ad_pages[str(artist)] = [[dict({k: s(r[k]) for k in (
            "ad_id", "horidayid", "industryid", "activeid", "mp3id", "mp3speed", "sample", "ch", "mp3len", "mp3crc",
            "mp3mode", "mp3time", "mp3vbr", "mp3cmp")}, name=r["name"], ad_desc=r["ad_desc"])
            for r in mine[i:i + PAGE_SIZE]] for i in range(0, len(mine), PAGE_SIZE)]
    for name, doc in pages.items():
        with open(os.path.join(data_dir, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
    with open(os.path.join(data_dir, "mp3ad_pages.json"), "w", encoding="utf-8") as f:
        json.dump(ad_pages, f, ensure_ascii=False)
    summary = {"key_records": len(key_records), "ad_records": len(ad_records),
               "artists": [a[0] for a in ARTISTS], "dictionary_entries": len(dict_entries),
               "clips": sorted(r["clip"] for r in key_records), "templates": sorted(r["name"] for r in ad_records)}
    with open(os.path.join(out, "summary.json"), "w", encoding="utf-8") as f:
        json.dump(summary, f, indent=1)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample.py OUTPUT_FOLDER")
    build(sys.argv[1])
