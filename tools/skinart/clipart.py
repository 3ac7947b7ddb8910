#!/usr/bin/env python3
"""Draws the button icons that only Orvane's clip pages (the background-music and voice clip pages) wear and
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
from orvaneart import (SCALE, WHITE, Canvas, badge, rect, rgba, ring, segment,  # noqa: E402
                       union)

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


@art("clip-add.png")
def clip_add():
    """A plus: add a clip."""
    def draw(c):
        badge(c, rgba(130, 190, 255), rgba(20, 80, 190))
        glyph(c, union(rect(14.3, 8, 17.7, 24), rect(8, 14.3, 24, 17.7)))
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


def main(argv):
    return artio.run(ART, os.path.join("resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
