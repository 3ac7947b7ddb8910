#!/usr/bin/env python3
"""Draws the button icons of Orvane's clip pages (the background-music and voice clip pages) and
writes them as PNG files beside the program's other artwork.

    python3 tools/skinart/clipart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/clipart.py --check [folder]     exit 1 when a file differs from what is drawn

The icons are 24 x 24 with an alpha channel, on the round plate of the program's other icons, drawn
larger and averaged down. Standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402
from orvaneart import (SCALE, WHITE, Canvas, badge, polygon, rect, rgba, ring,  # noqa: E402
                       round_rect, segment, union)

SIZE = 24  # pixels; shapes are given in the 32-unit grid of the program's icons

ART, art = artio.registry()


def small_icon(draw):
    big = Canvas(SIZE * SCALE, SIZE * SCALE)
    draw(big)
    return big.downsample(SCALE)


def glyph(c, shape, colour=WHITE, shadow=rgba(0, 0, 40, 110)):
    """A sign on the plate with its soft shadow down and to the right."""
    c.fill(lambda x, y: shape(x - 0.6, y - 0.8), shadow)
    c.fill(shape, colour)


def magnifier(c, sign):
    badge(c, rgba(150, 200, 255), rgba(30, 80, 170))
    glyph(c, union(ring(13.5, 13.5, 7.5, 5.4), segment(19, 19, 25, 25, 3.4)))
    glyph(c, sign, rgba(255, 240, 120), shadow=rgba(0, 0, 0, 0))


@art("clip-play.png")
def clip_play():
    """A triangle: play."""
    def draw(c):
        badge(c, rgba(130, 220, 120), rgba(20, 130, 40))
        glyph(c, polygon([(12, 8.5), (24, 16), (12, 23.5)]))
    return small_icon(draw)


@art("clip-pause.png")
def clip_pause():
    """Two bars: pause."""
    def draw(c):
        badge(c, rgba(255, 210, 100), rgba(210, 120, 10))
        glyph(c, union(round_rect(10.5, 9, 14.5, 23, 1), round_rect(17.5, 9, 21.5, 23, 1)))
    return small_icon(draw)


@art("clip-stop.png")
def clip_stop():
    """A square: stop."""
    def draw(c):
        badge(c, rgba(255, 140, 120), rgba(180, 30, 20))
        glyph(c, round_rect(10, 10, 22, 22, 1.5))
    return small_icon(draw)


@art("clip-add.png")
def clip_add():
    """A plus: add a clip."""
    def draw(c):
        badge(c, rgba(130, 190, 255), rgba(20, 80, 190))
        glyph(c, union(rect(14.3, 8, 17.7, 24), rect(8, 14.3, 24, 17.7)))
    return small_icon(draw)


@art("clip-delete.png")
def clip_delete():
    """A cross: delete the record."""
    def draw(c):
        badge(c, rgba(240, 120, 160), rgba(150, 20, 60))
        glyph(c, union(segment(10.5, 10.5, 21.5, 21.5, 3.4), segment(21.5, 10.5, 10.5, 21.5, 3.4)))
    return small_icon(draw)


def scissors(c, top, bottom, blade):
    badge(c, top, bottom)
    glyph(c, union(segment(9, 8, 21, 22, 2.2), segment(23, 8, 11, 22, 2.2)), blade)
    glyph(c, union(ring(10, 23.5, 3.6, 2.0), ring(22, 23.5, 3.6, 2.0)), blade)


@art("clip-crop.png")
def clip_crop():
    """Scissors on a bright plate: crop editing on."""
    def draw(c):
        scissors(c, rgba(220, 160, 255), rgba(120, 40, 180), WHITE)
    return small_icon(draw)


@art("clip-crop-off.png")
def clip_crop_off():
    """Scissors on a grey plate: crop editing off."""
    def draw(c):
        scissors(c, rgba(215, 220, 230), rgba(110, 120, 140), rgba(250, 250, 255))
    return small_icon(draw)


@art("clip-zoom-in.png")
def clip_zoom_in():
    """A magnifier with a plus: more detail."""
    def draw(c):
        magnifier(c, union(rect(12.6, 9.5, 14.4, 17.5), rect(9.5, 12.6, 17.5, 14.4)))
    return small_icon(draw)


@art("clip-zoom-out.png")
def clip_zoom_out():
    """A magnifier with a minus: less detail."""
    def draw(c):
        magnifier(c, rect(9.5, 12.6, 17.5, 14.4))
    return small_icon(draw)


@art("clip-effect.png")
def clip_effect():
    """Equaliser bars: the voice adjustment window."""
    def draw(c):
        badge(c, rgba(120, 230, 220), rgba(10, 120, 120))
        bars = union(*(rect(x, 24 - h, x + 3, 24) for x, h in ((8, 8), (12.5, 14), (17, 10), (21.5, 16))))
        glyph(c, bars)
    return small_icon(draw)


def main(argv):
    return artio.run(ART, os.path.join("resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
