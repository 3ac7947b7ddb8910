#!/usr/bin/env python3
"""Draws the icons of the mix-output page's buttons with the main program's icon style
(orvaneart.py) and writes them as PNG files beside the program's other artwork.

    python3 tools/skinart/mixpageart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/mixpageart.py --check [folder]     exit 1 when a file differs from what is drawn
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402
from orvaneart import (WHITE, arc, badge, circle, icon, minus, rect, rgba,  # noqa: E402
                       round_rect, segment, union)

ART, art = artio.registry()

SHADE = rgba(0, 0, 40, 110)


def mark(c, shape, colour=WHITE):
    """A white sign with its soft shadow on a plate."""
    c.fill(lambda x, y: shape(x - 0.5, y - 0.7), SHADE)
    c.fill(shape, colour)


def chain(broken):
    links = [round_rect(6, 12.5, 17, 19.5, 3.5), round_rect(15, 12.5, 26, 19.5, 3.5)]
    holes = [round_rect(8.3, 14.6, 14.7, 17.4, 1.4), round_rect(17.3, 14.6, 23.7, 17.4, 1.4)]
    shape = minus(union(*links), *holes)
    if broken:
        shape = minus(shape, rect(15.2, 10, 16.8, 22))
    return shape


@art("button-sync-on.png")
def button_sync_on():
    """Two linked rings: left and right move together."""
    def draw(c):
        badge(c, rgba(255, 215, 110), rgba(200, 120, 10))
        mark(c, chain(False))
    return icon(draw)


@art("button-sync-off.png")
def button_sync_off():
    """The rings apart: each channel on its own."""
    def draw(c):
        badge(c, rgba(215, 215, 215), rgba(120, 120, 130))
        mark(c, chain(True))
        c.fill(union(segment(14, 9, 12.5, 6.5, 1.1), segment(18, 23, 19.5, 25.5, 1.1)), rgba(90, 40, 0))
    return icon(draw)


@art("button-mix.png")
def button_mix():
    """Two waves flowing into a disc: encode the mix to MP3."""
    def draw(c):
        badge(c, rgba(110, 200, 240), rgba(20, 90, 170))

        def wave(phase, yc):
            return lambda x, y: 5 <= x <= 15 and abs(y - (yc + 2.2 * math.sin((x - 5) / 10.0 * 2 * math.pi + phase))) <= 0.9
        c.fill(wave(0, 11.5), rgba(255, 230, 90))
        c.fill(wave(math.pi, 20.5), rgba(255, 130, 130))
        disc = minus(circle(21.5, 16, 6.5), circle(21.5, 16, 1.6))
        mark(c, disc)
        c.fill(arc(21.5, 16, 4.2, 0.8, -160, -100), rgba(120, 170, 230))
    return icon(draw)


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    return artio.run(ART, os.path.join(root, "resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
