#!/usr/bin/env python3
"""Draws the artwork of the effects library (libTelqua.so) and writes it as PNG files.

    python3 tools/skinart/telqua_art.py [output folder]     write every image (default resources/Telqua)
    python3 tools/skinart/telqua_art.py --check [folder]    exit 1 when a file differs from what is drawn

Icons are 32-bit PNGs with alpha; the tiles and the chain list's image strip are 24-bit (the strip keeps
magenta where it is transparent, as the list masks it). Shapes are drawn with 4 x 4 supersampling so
small icons keep smooth edges. Only the standard library is used.
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402

SAMPLES = 4


def png(width, height, rows, alpha):
    """rows: lists of (r, g, b, a) tuples; alpha False writes RGB."""
    size = 4 if alpha else 3
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px[:size]) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


class Canvas:
    """An RGBA picture; paint() composites a colour over every pixel that a shape covers."""

    def __init__(self, width, height, fill=(0, 0, 0, 0), alpha=True):
        self.width = width
        self.height = height
        self.alpha = alpha
        self.rows = [[tuple(fill)] * width for _ in range(height)]

    def over(self, x, y, colour, coverage):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b = colour[:3]
        a = (colour[3] if len(colour) > 3 else 255) / 255.0 * min(coverage, 1.0)
        dr, dg, db, da = self.rows[y][x]
        da /= 255.0
        out = a + da * (1 - a)
        if out <= 0:
            return
        blend = [(c * a + d * da * (1 - a)) / out for c, d in zip((r, g, b), (dr, dg, db))]
        self.rows[y][x] = tuple(int(round(v)) for v in blend) + (int(round(out * 255)),)

    def paint(self, inside, colour, box=None):
        """inside(x, y) for subpixel centres; box limits the pixels looked at."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        step = 1.0 / SAMPLES
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                self.over(x, y, colour, hits / float(SAMPLES * SAMPLES))

    def shade(self, inside, top, bottom, box=None):
        """A shape filled with a vertical gradient over the picture's height."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            colour = mix(top, bottom, y / max(1.0, self.height - 1.0))
            self.paint(inside, colour, (x0, y, x1, y + 1))

    def png(self):
        return png(self.width, self.height, self.rows, self.alpha)


# Shapes as point tests.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def round_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x < right and top <= y < bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


ART = {}


def art(name):
    def register(fn):
        ART[name] = fn
        return fn
    return register


# Colours of the library's look: deep teal and brass on a dark slate.
SLATE = (0x24, 0x2C, 0x3A)
SLATE_LIGHT = (0x3A, 0x46, 0x5C)
TEAL = (0x1E, 0x9A, 0xB0)
TEAL_DARK = (0x0E, 0x55, 0x66)
BRASS = (0xE8, 0xB8, 0x3A)
BRASS_DARK = (0x9A, 0x6C, 0x10)
GREEN = (0x3A, 0xD0, 0x5A)
GREEN_DARK = (0x12, 0x70, 0x28)
RED = (0xE8, 0x3A, 0x30)
RED_DARK = (0x80, 0x14, 0x10)
WHITE = (0xFF, 0xFF, 0xFF)
INK = (0x18, 0x1C, 0x26)


# Background tile of every page and the window: a fine woven texture in cool greys.
@art("background.png")
def background():
    c = Canvas(32, 32, alpha=False)
    for y in range(32):
        for x in range(32):
            weave = ((x // 4 + y // 4) % 2) * 6
            grain = ((x * 7 + y * 13) % 5) - 2
            v = 206 + weave + grain
            c.rows[y][x] = (v - 8, v - 3, v + 4, 255)
    return c


# Background of the title labels: a glossy bar, light on top.
@art("label.png")
def label_strip():
    c = Canvas(64, 16, alpha=False)
    for y in range(16):
        t = y / 15.0
        colour = mix((0xF4, 0xF6, 0xFA), (0xB8, 0xC2, 0xD4), t) if y < 8 else mix((0xA8, 0xB4, 0xC8), (0xD8, 0xE0, 0xEC), (y - 8) / 7.0)
        for x in range(64):
            c.rows[y][x] = colour + (255,)
    return c


# The chain list's two row images on magenta: a lit green lamp (on) and a dark red lamp (off).
@art("chain-icons.png")
def chain_icons():
    c = Canvas(32, 16, fill=(0xFF, 0x00, 0xFF, 255), alpha=False)
    for index, (light, dark) in enumerate(((GREEN, GREEN_DARK), (RED, RED_DARK))):
        ox = 16 * index
        body = Canvas(16, 16, fill=(0xFF, 0x00, 0xFF, 255), alpha=False)
        body.paint(circle(8, 8, 6.5), INK)
        body.shade(circle(8, 8, 5.5), light, dark)
        body.paint(circle(6.5, 6, 2), WHITE + (170,))
        for y in range(16):
            for x in range(16):
                c.rows[y][ox + x] = body.rows[y][x]
    return c


def lamp(light, dark, lit):
    c = Canvas(16, 16)
    c.paint(circle(8, 8, 7), INK + (220,))
    c.shade(circle(8, 8, 6), light, dark)
    if lit:
        c.paint(circle(6, 5.5, 2.2), WHITE + (200,))
    return c


@art("switch-in.png")
def switch_in():
    return lamp(GREEN, GREEN_DARK, True)


@art("switch-out.png")
def switch_out():
    return lamp((0x70, 0x78, 0x88), (0x30, 0x36, 0x44), False)


def badge(size, light, dark):
    c = Canvas(size, size)
    r = size / 2.0
    c.paint(circle(r, r, r - 0.5), INK + (230,))
    c.shade(circle(r, r, r - 1.5), light, dark)
    return c


@art("close.png")
def close_icon():
    c = badge(16, RED, RED_DARK)
    c.paint(union(segment(5, 5, 11, 11, 2.2), segment(11, 5, 5, 11, 2.2)), WHITE)
    return c


@art("confirm.png")
def confirm_icon():
    c = badge(16, GREEN, GREEN_DARK)
    c.paint(union(segment(4.5, 8.5, 7, 11, 2.2), segment(7, 11, 11.5, 5, 2.2)), WHITE)
    return c


@art("up.png")
def up_icon():
    c = badge(16, TEAL, TEAL_DARK)
    c.paint(polygon([(8, 3.5), (12.5, 9), (9.5, 9), (9.5, 12.5), (6.5, 12.5), (6.5, 9), (3.5, 9)]), WHITE)
    return c


@art("down.png")
def down_icon():
    c = badge(16, TEAL, TEAL_DARK)
    c.paint(polygon([(8, 12.5), (12.5, 7), (9.5, 7), (9.5, 3.5), (6.5, 3.5), (6.5, 7), (3.5, 7)]), WHITE)
    return c


@art("play.png")
def play_icon():
    c = badge(16, GREEN, GREEN_DARK)
    c.paint(polygon([(6, 4), (12, 8), (6, 12)]), WHITE)
    return c


@art("stop.png")
def stop_icon():
    c = badge(16, RED, RED_DARK)
    c.paint(rect(5, 5, 11, 11), WHITE)
    return c


def disk(c, body, dark):
    c.shade(round_rect(1.5, 1.5, 14.5, 14.5, 1.5), body, dark)
    c.paint(rect(4, 2, 12, 6.5), (0xEE, 0xF0, 0xF4))
    c.paint(rect(9, 3, 11, 5.5), dark)
    c.paint(rect(4, 9, 12, 14), (0xF8, 0xF8, 0xF8))


@art("save.png")
def save_icon():
    c = Canvas(16, 16)
    disk(c, TEAL, TEAL_DARK)
    return c


@art("save-settings.png")
def save_settings_icon():
    c = Canvas(16, 16)
    disk(c, BRASS, BRASS_DARK)
    return c


@art("load-settings.png")
def load_settings_icon():
    c = Canvas(16, 16)
    c.shade(polygon([(1, 4), (6, 4), (7.5, 5.5), (15, 5.5), (15, 14), (1, 14)]), BRASS, BRASS_DARK)
    c.shade(polygon([(3, 8), (16, 8), (14, 14), (1, 14)]), (0xF8, 0xD8, 0x70), BRASS)
    return c


@art("delete.png")
def delete_icon():
    c = Canvas(16, 16)
    c.shade(round_rect(3.5, 4.5, 12.5, 15, 1.2), (0xB0, 0xB8, 0xC8), (0x5A, 0x64, 0x78))
    c.paint(rect(2, 2.5, 14, 4.5), (0x5A, 0x64, 0x78))
    c.paint(rect(6, 1, 10, 2.5), (0x5A, 0x64, 0x78))
    for x in (6, 8, 10):
        c.paint(rect(x - 0.5, 6.5, x + 0.5, 13), INK + (160,))
    return c


@art("defaults.png")
def defaults_icon():
    c = badge(16, TEAL, TEAL_DARK)
    c.paint(lambda x, y: ring(8, 8, 5, 3.2)(x, y) and not (x > 8 and y < 8), WHITE)
    c.paint(polygon([(8, 1.8), (12.2, 4.6), (8, 7.2)]), WHITE)
    return c


@art("band-in.png")
def band_in():
    c = Canvas(16, 16)
    c.shade(round_rect(1, 1, 15, 15, 3), BRASS, BRASS_DARK)
    for i, h in enumerate((5, 9, 7, 11)):
        c.paint(rect(3 + 3 * i, 13 - h, 5 + 3 * i, 13), WHITE)
    return c


@art("band-out.png")
def band_out():
    c = Canvas(16, 16)
    c.shade(round_rect(1, 1, 15, 15, 3), SLATE_LIGHT, SLATE)
    for i, h in enumerate((5, 9, 7, 11)):
        c.paint(rect(3 + 3 * i, 13 - h, 5 + 3 * i, 13), (0xB8, 0xC0, 0xD0))
    return c


def tab_base():
    c = Canvas(32, 32)
    c.paint(round_rect(1, 1, 31, 31, 6), INK + (235,))
    c.shade(round_rect(2, 2, 30, 30, 5), SLATE_LIGHT, SLATE)
    return c


# Tab of the chain page: three switches wired in a row.
@art("tab-chain.png")
def tab_chain():
    c = tab_base()
    c.paint(segment(6, 16, 26, 16, 2), BRASS)
    for i, colour in enumerate((GREEN, RED, GREEN)):
        cx = 8 + 8 * i
        c.paint(circle(cx, 16, 4.5), INK)
        c.paint(circle(cx, 16, 3.5), colour)
    return c


# Tab of the equaliser: bars of different heights.
@art("tab-eq.png")
def tab_eq():
    c = tab_base()
    for i, h in enumerate((10, 18, 14, 21, 8)):
        c.shade(rect(6 + 4.4 * i, 26 - h, 9.4 + 4.4 * i, 26), BRASS, TEAL)
    return c


@art("tab-wave.png")
def tab_wave():
    c = tab_base()
    pts = [(5 + i, 16 - 7 * math.sin(i / 22.0 * 2 * math.pi)) for i in range(23)]
    c.paint(union(*[segment(a[0], a[1], b[0], b[1], 2.2) for a, b in zip(pts, pts[1:])]), TEAL)
    return c


@art("tab-dynamics.png")
def tab_dynamics():
    c = tab_base()
    c.paint(union(segment(6, 24, 16, 14, 2.4), segment(16, 14, 26, 11, 2.4)), BRASS)
    return c


@art("tab-bass.png")
def tab_bass():
    c = tab_base()
    c.paint(circle(16, 16, 9), INK)
    c.shade(circle(16, 16, 8), TEAL, TEAL_DARK)
    c.paint(circle(16, 16, 3), INK)
    return c


# The library's own icon: a brass speaker with two sound waves.
@art("app.png")
def app_icon():
    c = Canvas(32, 32)
    c.paint(round_rect(0.5, 0.5, 31.5, 31.5, 7), INK + (240,))
    c.shade(round_rect(1.5, 1.5, 30.5, 30.5, 6), TEAL, TEAL_DARK)
    c.shade(polygon([(6, 12), (11, 12), (17, 6), (17, 26), (11, 20), (6, 20)]), BRASS, BRASS_DARK)
    c.paint(lambda x, y: ring(17, 16, 7.5, 5.8)(x, y) and x > 20, WHITE)
    c.paint(lambda x, y: ring(17, 16, 12, 10.2)(x, y) and x > 23, WHITE)
    return c


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    return artio.run(ART, os.path.join(root, "resources", "Telqua"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
