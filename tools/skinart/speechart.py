#!/usr/bin/env python3
"""Draws the button icons of Orvane's speech page and recording dialog and writes them as PNG files.

    python3 tools/skinart/speechart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/speechart.py --check [folder]     exit 1 when a file differs from what is drawn

The icons stand on the same glossy plate as the main window's (shapes come from orvaneart.py).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402
from orvaneart import (badge, circle, icon, polygon, rect, rgba, ring, round_rect, segment,  # noqa: E402
                       union)

ART, art = artio.registry()

GREEN = (rgba(150, 240, 150), rgba(20, 120, 40))
BLUE = (rgba(150, 190, 255), rgba(30, 70, 170))
RED = (rgba(255, 160, 150), rgba(170, 30, 30))
AMBER = (rgba(255, 225, 140), rgba(190, 110, 10))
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
SQUARE = round_rect(10, 10, 22, 22, 1.2)


@art("speech-play.png")
def speech_play():
    """Speak the text, play the clip."""
    return plate(GREEN, TRIANGLE)


@art("speech-play-clip.png")
def speech_play_clip():
    return plate(BLUE, TRIANGLE)


@art("speech-pause.png")
def speech_pause():
    return plate(AMBER, BARS)


@art("speech-stop.png")
def speech_stop():
    return plate(RED, SQUARE)


@art("speech-make-clip.png")
def speech_make_clip():
    """Render the text into a clip: a page turning into a wave."""
    wave = union(*(segment(8 + i * 2, 16 - h, 8 + i * 2, 16 + h, 1.4)
                   for i, h in enumerate((2, 5, 8, 4, 7, 3, 6, 2, 4))))
    return plate(BLUE, wave)


@art("speech-delete.png")
def speech_delete():
    cross = union(segment(10, 10, 22, 22, 3.2), segment(22, 10, 10, 22, 3.2))
    return plate(RED, cross)


@art("speech-zoom-in.png")
def speech_zoom_in():
    plus = union(rect(9, 14.5, 23, 17.5), rect(14.5, 9, 17.5, 23))
    return plate(GREY, plus, DARK)


@art("speech-zoom-out.png")
def speech_zoom_out():
    return plate(GREY, rect(9, 14.5, 23, 17.5), DARK)


@art("speech-voice-effect.png")
def speech_voice_effect():
    """Voice adjustment: sliders of an equaliser."""
    knobs = union(*(union(rect(x - 0.7, 8, x + 0.7, 24), round_rect(x - 2.2, k - 1.5, x + 2.2, k + 1.5, 0.6))
                    for x, k in ((10.5, 19), (16, 12), (21.5, 16))))
    return plate(BLUE, knobs)


@art("record.png")
def record():
    return plate(GREY, circle(16, 16, 7), rgba(220, 20, 20))


@art("record-pause.png")
def record_pause():
    return plate(GREY, BARS, rgba(200, 40, 40))


@art("filter-on.png")
def filter_on():
    """The noise filter: a band pass curve, lit."""
    band = union(segment(7, 22, 11, 12, 2), segment(11, 12, 21, 12, 2), segment(21, 12, 25, 22, 2))
    return plate(GREEN, band)


@art("filter-off.png")
def filter_off():
    band = union(segment(7, 22, 11, 12, 2), segment(11, 12, 21, 12, 2), segment(21, 12, 25, 22, 2))
    return plate(GREY, band, DARK)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    return artio.run(ART, os.path.join(here, "..", "..", "resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
