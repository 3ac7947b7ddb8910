#!/usr/bin/env python3
"""Draws the button icons only Orvane's speech page and recording dialog wear and writes them as PNG files.

    python3 tools/skinart/speechart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/speechart.py --check [folder]     exit 1 when a file differs from what is drawn

The icons stand on the same glossy plate as the main window's (shapes come from orvaneart.py).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402
from orvaneart import badge, icon, polygon, rect, rgba, segment, union  # noqa: E402

ART, art = artio.registry()

GREEN = (rgba(150, 240, 150), rgba(20, 120, 40))
BLUE = (rgba(150, 190, 255), rgba(30, 70, 170))
GREY = (rgba(220, 220, 225), rgba(100, 100, 110))
INK = rgba(250, 250, 250)
DARK = rgba(30, 30, 40)


def plate(colours, mark, colour=INK):
    def draw(c):
        badge(c, *colours)
        c.fill(lambda x, y: mark(x - 0.5, y - 0.7), rgba(0, 0, 40, 100))
        c.fill(mark, colour)
    return icon(draw)


TRIANGLE = polygon([(12, 9), (24, 16), (12, 23)])
BARS = union(rect(10.5, 9.5, 14.5, 22.5), rect(17.5, 9.5, 21.5, 22.5))


@art("speech-play-clip.png")
def speech_play_clip():
    return plate(BLUE, TRIANGLE)


@art("record-pause.png")
def record_pause():
    return plate(GREY, BARS, rgba(200, 40, 40))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    return artio.run(ART, os.path.join(here, "..", "..", "resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
