#!/usr/bin/env python3
"""Draws the skin kit's artwork and writes it as 24-bit PNG files.

    python3 tools/skinart/skinart.py [output folder]        write every image (default resources/skin)
    python3 tools/skinart/skinart.py --check [folder]       exit 1 when a file differs from what is drawn

Each image is a function registered with @art("file-name.png"); add a new one the same way.
Only the standard library is used, so the images can be rebuilt anywhere.
"""

import os
import sys

import artio

# The kit's slate blue: the scroll bars fill with these behind their pieces.
HBAR_FILL = (0x4C, 0x55, 0x76)
VBAR_FILL = (0x4A, 0x52, 0x6B)
EDGE_DARK = (0x2A, 0x30, 0x4A)
CHANNEL_TOP = (0x3A, 0x41, 0x5E)
CHANNEL_MID = (0x55, 0x5F, 0x84)
BUTTON_LIGHT = (0xC8, 0xD0, 0xE8)
BUTTON_DARK = (0x62, 0x6E, 0x98)
THUMB_LIGHT = (0xB0, 0xBE, 0xE6)
THUMB_DARK = (0x4E, 0x5C, 0x8E)
GLYPH = (0x24, 0x2A, 0x44)
HIGHLIGHT = (0xEE, 0xF2, 0xFF)
HEADER_TOP = (0xD6, 0xDD, 0xF0)
HEADER_BOTTOM = (0x7A, 0x86, 0xAE)


class Image:
    def __init__(self, width, height, fill=(0, 0, 0)):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def vgradient(self, left, top, right, bottom, first, last):
        span = max(1, bottom - top - 1)
        for y in range(top, bottom):
            self.rect(left, y, right, y + 1, mix(first, last, (y - top) / span))

    def hgradient(self, left, top, right, bottom, first, last):
        span = max(1, right - left - 1)
        for x in range(left, right):
            self.rect(x, top, x + 1, bottom, mix(first, last, (x - left) / span))

    def frame(self, left, top, right, bottom, colour, round_corners=True):
        for x in range(left, right):
            self.put(x, top, colour)
            self.put(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.put(left, y, colour)
            self.put(right - 1, y, colour)
        if round_corners:
            for x, y in ((left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)):
                self.put(x, y, mix(colour, self.rows[y][x], 0.5))

    def bevel(self, left, top, right, bottom, light, dark):
        for x in range(left + 1, right - 1):
            self.put(x, top + 1, light)
            self.put(x, bottom - 2, dark)
        for y in range(top + 1, bottom - 1):
            self.put(left + 1, y, light)
            self.put(right - 2, y, dark)

    def triangle(self, cx, cy, size, direction, colour):
        """A solid arrow head of `size` rows pointing left, right, up or down from (cx, cy)."""
        for step in range(size):
            half = step
            for off in range(-half, half + 1):
                if direction == "left":
                    self.put(cx - size // 2 + step, cy + off, colour)
                elif direction == "right":
                    self.put(cx + size // 2 - step, cy + off, colour)
                elif direction == "up":
                    self.put(cx + off, cy - size // 2 + step, colour)
                else:
                    self.put(cx + off, cy + size // 2 - step, colour)

    def png(self):
        return artio.png(self.width, self.height, ([c for px in row for c in px] for row in self.rows), False)


mix = artio.mix
ART, art = artio.registry()


# List header: the face is a vertical gradient. The edge strip is the face with a lighter first
# column, so the edges it gives to each column melt into the face and the band behind the columns
# looks like an empty column; the dividers themselves are drawn by the header.
@art("list-header-edge.png")
def header_edge():
    img = Image(4, 23)
    img.vgradient(0, 0, 4, 15, HEADER_TOP, HEADER_BOTTOM)
    img.vgradient(0, 0, 1, 15, mix(HEADER_TOP, HIGHLIGHT, 0.5), mix(HEADER_BOTTOM, HIGHLIGHT, 0.3))
    img.rect(0, 15, 4, 23, EDGE_DARK)
    return img


@art("list-header-face.png")
def header_face():
    img = Image(1, 23)
    img.vgradient(0, 0, 1, 15, HEADER_TOP, HEADER_BOTTOM)
    img.put(0, 0, HIGHLIGHT)
    img.rect(0, 15, 1, 23, EDGE_DARK)
    return img


def button(width, height, light, dark):
    img = Image(width, height)
    img.vgradient(0, 0, width, height, light, dark) if width >= height else img.hgradient(0, 0, width, height, light, dark)
    img.bevel(0, 0, width, height, mix(light, HIGHLIGHT, 0.6), mix(dark, EDGE_DARK, 0.4))
    img.frame(0, 0, width, height, EDGE_DARK)
    return img


@art("list-hscroll-left.png")
def hscroll_left():
    img = button(26, 12, BUTTON_LIGHT, BUTTON_DARK)
    img.triangle(13, 5, 4, "left", GLYPH)
    return img


@art("list-hscroll-right.png")
def hscroll_right():
    img = button(26, 12, BUTTON_LIGHT, BUTTON_DARK)
    img.triangle(12, 5, 4, "right", GLYPH)
    return img


@art("list-hscroll-track.png")
def hscroll_track():
    img = Image(1, 12)
    img.vgradient(0, 0, 1, 12, CHANNEL_TOP, CHANNEL_MID)
    img.put(0, 0, EDGE_DARK)
    img.put(0, 11, EDGE_DARK)
    return img


@art("list-hscroll-thumb.png")
def hscroll_thumb():
    img = Image(26, 12)
    img.vgradient(0, 0, 26, 12, THUMB_LIGHT, THUMB_DARK)
    img.bevel(0, 0, 26, 12, mix(THUMB_LIGHT, HIGHLIGHT, 0.6), THUMB_DARK)
    img.frame(0, 0, 26, 12, EDGE_DARK)
    for x in (10, 13, 16):  # grip
        img.rect(x, 3, x + 1, 9, EDGE_DARK)
        img.rect(x + 1, 3, x + 2, 9, HIGHLIGHT)
    return img


@art("list-vscroll-cap.png")
def vscroll_cap():
    img = Image(12, 23)
    img.hgradient(0, 0, 12, 23, CHANNEL_MID, CHANNEL_TOP)
    img.vgradient(1, 1, 11, 15, HEADER_TOP, HEADER_BOTTOM)
    img.frame(0, 0, 12, 16, EDGE_DARK, round_corners=False)
    return img


@art("list-vscroll-up.png")
def vscroll_up():
    img = button(12, 26, BUTTON_LIGHT, BUTTON_DARK)
    img.triangle(5, 13, 4, "up", GLYPH)
    return img


@art("list-vscroll-down.png")
def vscroll_down():
    img = button(12, 26, BUTTON_LIGHT, BUTTON_DARK)
    img.triangle(5, 12, 4, "down", GLYPH)
    return img


@art("list-vscroll-track.png")
def vscroll_track():
    img = Image(12, 1)
    img.hgradient(0, 0, 12, 1, CHANNEL_TOP, CHANNEL_MID)
    img.put(0, 0, EDGE_DARK)
    img.put(11, 0, EDGE_DARK)
    return img


@art("list-vscroll-thumb.png")
def vscroll_thumb():
    img = Image(12, 26)
    img.hgradient(0, 0, 12, 26, THUMB_LIGHT, THUMB_DARK)
    img.bevel(0, 0, 12, 26, mix(THUMB_LIGHT, HIGHLIGHT, 0.6), THUMB_DARK)
    img.frame(0, 0, 12, 26, EDGE_DARK)
    for y in (10, 13, 16):  # grip
        img.rect(3, y, 9, y + 1, EDGE_DARK)
        img.rect(3, y + 1, 9, y + 2, HIGHLIGHT)
    return img


@art("list-scroll-corner.png")
def scroll_corner():
    img = Image(11, 11, VBAR_FILL)
    img.frame(0, 0, 11, 11, EDGE_DARK, round_corners=False)
    for d in range(3, 9, 2):  # size grip dots along the diagonal
        img.put(d, 9 - d + 1, HIGHLIGHT)
        img.put(d + 1, 9 - d + 2, EDGE_DARK)
    return img


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    return artio.run(ART, os.path.join(root, "resources", "skin"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
