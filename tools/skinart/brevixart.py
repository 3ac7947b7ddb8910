#!/usr/bin/env python3
"""Draws the artwork of the voice adjustment window (libBrevix) and writes it as PNG files.

    python3 tools/skinart/brevixart.py [output folder]     write every image (default resources/Brevix)
    python3 tools/skinart/brevixart.py --check [folder]    exit 1 when a file differs from what is drawn

Backgrounds are opaque 24-bit images; icons are 32-bit with alpha. Shapes are drawn with 4 x 4
supersampling so edges stay smooth at 16 pixels. Only the standard library is used.
"""

import math
import os
import sys

import artio

# The window's own colours (R, G, B): its panel 0x624C06 is the teal below.
TEAL = (0x06, 0x4C, 0x62)
TEAL_DARK = (0x03, 0x2C, 0x3A)
TEAL_LIGHT = (0x5C, 0xA6, 0xBC)
PAPER = (0xDC, 0xE6, 0xEA)
PAPER_LINE = (0xCE, 0xDA, 0xE0)
PAPER_DOT = (0xE8, 0xEF, 0xF2)
CREAM_TOP = (0xF6, 0xEE, 0xCC)
CREAM_BOTTOM = (0xE2, 0xD2, 0x9C)
WHITE = (0xFF, 0xFF, 0xFF)
INK = (0x1C, 0x24, 0x2C)
GREEN = (0x2C, 0xD0, 0x48)
GREEN_DIM = (0x2E, 0x5A, 0x38)
AMBER = (0xFF, 0xB0, 0x20)
AMBER_DIM = (0x6A, 0x56, 0x30)
RED = (0xE0, 0x30, 0x30)
BLUE = (0x30, 0x78, 0xE0)
GOLD = (0xF0, 0xC8, 0x40)

SUB = 4  # supersampling per axis


mix = artio.mix


class Image:
    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.alpha = fill is None
        base = fill if fill is not None else (0, 0, 0)
        self.px = [[[base[0], base[1], base[2], 0 if self.alpha else 255] for _ in range(width)]
                   for _ in range(height)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.px[y][x]
        a = min(1.0, coverage)
        old_a = p[3] / 255.0
        out_a = a + old_a * (1 - a)
        for i in range(3):
            p[i] = int(round((colour[i] * a + p[i] * old_a * (1 - a)) / out_a)) if out_a > 0 else 0
        p[3] = int(round(out_a * 255))

    def put(self, x, y, colour):
        self.blend(x, y, colour, 1.0)

    def rect(self, left, top, right, bottom, colour):
        for y in range(max(0, top), min(self.height, bottom)):
            for x in range(max(0, left), min(self.width, right)):
                self.put(x, y, colour)

    def vgradient(self, left, top, right, bottom, first, last):
        span = max(1, bottom - top - 1)
        for y in range(top, bottom):
            self.rect(left, y, right, y + 1, mix(first, last, (y - top) / span))

    def shape(self, inside, colour):
        """Fills every pixel by the share of its subsamples for which inside(x, y) holds."""
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, hits / (SUB * SUB))

    def disc(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, width, colour):
        inner = r - width
        self.shape(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        half = width / 2.0

        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            length2 = dx * dx + dy * dy
            t = 0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= half * half
        self.shape(inside, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            odd = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        self.shape(inside, colour)

    def round_box(self, left, top, right, bottom, radius, colour):
        def inside(x, y):
            cx = min(max(x, left + radius), right - radius)
            cy = min(max(y, top + radius), bottom - radius)
            return left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape(inside, colour)

    def png(self):
        channels = 4 if self.alpha else 3
        return artio.png(self.width, self.height, ([c for p in row for c in p[:channels]] for row in self.px),
                         self.alpha)


ART, art = artio.registry()


# Backgrounds.

@art("panel-back.png")
def panel_back():
    """Tile of the window, its tab area and pages: pale paper with a faint woven grid."""
    img = Image(32, 32, PAPER)
    for i in range(0, 32, 8):
        img.rect(0, i, 32, i + 1, PAPER_LINE)
        img.rect(i, 0, i + 1, 32, PAPER_LINE)
    for y in range(4, 32, 8):
        for x in range(4, 32, 8):
            img.put(x, y, PAPER_DOT)
    return img


@art("title-back.png")
def title_back():
    """Behind the group titles and the name dialog: a warm cream band."""
    img = Image(16, 24, CREAM_TOP)
    img.vgradient(0, 0, 16, 24, CREAM_TOP, CREAM_BOTTOM)
    img.rect(0, 0, 16, 1, WHITE)
    for x in range(0, 16, 4):
        img.put(x, 23, mix(CREAM_BOTTOM, INK, 0.15))
    return img


# Tab icons (32 x 32).

@art("tab-effects.png")
def tab_effects():
    """Three faders: the effect-control page."""
    img = Image(32, 32)
    img.round_box(2, 2, 30, 30, 6, TEAL)
    img.round_box(4, 4, 28, 28, 5, TEAL_LIGHT)
    for i, knob in enumerate((19, 11, 15)):
        x = 9 + i * 7
        img.line(x, 8, x, 24, 2, TEAL_DARK)
        img.round_box(x - 3, knob - 2, x + 3, knob + 2, 1, GOLD)
    return img


@art("tab-equaliser.png")
def tab_equaliser():
    """Bars of a spectrum: the equaliser page."""
    img = Image(32, 32)
    img.round_box(2, 2, 30, 30, 6, TEAL)
    img.round_box(4, 4, 28, 28, 5, TEAL_DARK)
    heights = (9, 15, 19, 13, 17, 10)
    for i, h in enumerate(heights):
        x = 7 + i * 3.4
        img.round_box(x, 25 - h, x + 2.4, 25, 0.8, mix(GREEN, AMBER, i / 5))
    return img


# Small icons (16 x 16).

@art("tip.png")
def tip():
    img = Image(16, 16)
    img.disc(8, 8, 7.5, BLUE)
    img.disc(8, 4.5, 1.3, WHITE)
    img.line(8, 7.5, 8, 12, 2.2, WHITE)
    return img


@art("save.png")
def save():
    img = Image(16, 16)
    img.round_box(1.5, 1.5, 14.5, 14.5, 1.5, TEAL)
    img.rect(4, 2, 12, 7, WHITE)
    img.rect(9, 3, 11, 6, TEAL_DARK)
    img.round_box(4, 9, 12, 14, 0.5, PAPER)
    return img


@art("delete.png")
def delete():
    img = Image(16, 16)
    img.line(3.5, 3.5, 12.5, 12.5, 3, RED)
    img.line(12.5, 3.5, 3.5, 12.5, 3, RED)
    return img


def lamp(lit, dim, on):
    img = Image(16, 16)
    img.disc(8, 8, 7, INK)
    img.disc(8, 8, 5.6, lit if on else dim)
    if on:
        img.disc(6.5, 6.5, 1.8, mix(lit, WHITE, 0.7))
    return img


for name, lit, dim, on in (("switch-on.png", GREEN, GREEN_DIM, True), ("switch-off.png", GREEN, GREEN_DIM, False),
                           ("mode-on.png", AMBER, AMBER_DIM, True), ("mode-off.png", AMBER, AMBER_DIM, False)):
    art(name)(lambda lit=lit, dim=dim, on=on: lamp(lit, dim, on))


@art("back.png")
def back():
    img = Image(16, 16)
    img.polygon([(2, 8), (8, 2.5), (8, 5.5), (14, 5.5), (14, 10.5), (8, 10.5), (8, 13.5)], TEAL)
    return img


@art("confirm.png")
def confirm():
    img = Image(16, 16)
    img.line(2.5, 8.5, 6.5, 12.5, 3, GREEN)
    img.line(6.5, 12.5, 13.5, 3.5, 3, GREEN)
    return img


@art("defaults.png")
def defaults():
    """A circular arrow: back to the standard values."""
    img = Image(16, 16)
    cx, cy, r = 8, 8.5, 5.5

    def arc(x, y):
        d = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(y - cy, x - cx))
        return r - 1.2 <= d <= r + 1.2 and not (-120 < angle < -60)
    img.shape(arc, TEAL)
    img.polygon([(9.5, 0.5), (13.5, 3.2), (9.5, 5.8)], TEAL)
    return img


@art("close.png")
def close():
    img = Image(16, 16)
    img.disc(8, 8, 7.5, RED)
    img.line(5, 5, 11, 11, 2, WHITE)
    img.line(11, 5, 5, 11, 2, WHITE)
    return img


@art("apply.png")
def apply():
    img = Image(16, 16)
    img.disc(8, 8, 7.5, GREEN)
    img.polygon([(6, 4), (12, 8), (6, 12)], WHITE)
    return img


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    return artio.run(ART, os.path.join(root, "resources", "Brevix"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
