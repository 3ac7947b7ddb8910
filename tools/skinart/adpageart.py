#!/usr/bin/env python3
"""Draws the icons of the produced-advertisement page (make, play, pause, stop, delete, voice
adjustment, refresh, zoom) and writes them as PNG files beside the main program's artwork.

    python3 tools/skinart/adpageart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/adpageart.py --check [folder]     exit 1 when a file differs from what is drawn

The icons stand on the program's round plate (orvaneart.badge). Standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402
from orvaneart import (WHITE, arc, badge, circle, icon, minus, polygon, rect, rgba, round_rect,  # noqa: E402
                       segment, union)

ART, art = artio.registry()

GLYPH_SHADOW = rgba(0, 0, 40, 110)


def glyph(c, shape, colour=WHITE):
    """A white sign with a soft shadow, as on the main window's buttons."""
    c.fill(lambda x, y: shape(x - 0.6, y - 0.8), GLYPH_SHADOW)
    c.fill(shape, colour)


@art("button-make-ad.png")
def make_ad():
    """A pen writing on a sheet: make a new advertisement."""
    def draw(c):
        badge(c, rgba(255, 200, 90), rgba(210, 110, 20))
        c.fill(round_rect(8, 7, 21, 25, 1.5), rgba(255, 252, 240))
        for y in (11, 14.5, 18):
            c.fill(rect(10.5, y, 18.5, y + 1), rgba(150, 150, 170))
        pen = polygon([(25.5, 9.5), (27.5, 11.5), (17, 22), (14, 23), (15, 20)])
        glyph(c, pen, rgba(60, 60, 150))
    return icon(draw)


@art("button-play.png")
def play():
    """A triangle: play."""
    def draw(c):
        badge(c, rgba(120, 220, 120), rgba(20, 130, 40))
        glyph(c, polygon([(12, 8.5), (24, 16), (12, 23.5)]))
    return icon(draw)


@art("button-pause.png")
def pause():
    """Two bars: pause."""
    def draw(c):
        badge(c, rgba(255, 215, 100), rgba(210, 130, 10))
        glyph(c, union(round_rect(10.5, 9, 14.5, 23, 1), round_rect(17.5, 9, 21.5, 23, 1)))
    return icon(draw)


@art("button-stop.png")
def stop():
    """A square: stop."""
    def draw(c):
        badge(c, rgba(255, 130, 120), rgba(190, 30, 30))
        glyph(c, round_rect(10.5, 10.5, 21.5, 21.5, 1.5))
    return icon(draw)


@art("button-delete.png")
def delete():
    """A cross: delete the record."""
    def draw(c):
        badge(c, rgba(240, 120, 140), rgba(160, 20, 50))
        glyph(c, union(segment(10.5, 10.5, 21.5, 21.5, 3.4), segment(21.5, 10.5, 10.5, 21.5, 3.4)))
    return icon(draw)


@art("button-voice-adjust.png")
def voice_adjust():
    """Three sliders: the voice adjustment."""
    def draw(c):
        badge(c, rgba(180, 150, 240), rgba(80, 40, 170))
        lines = union(*(rect(x - 0.7, 8, x + 0.7, 24) for x in (11, 16, 21)))
        knobs = union(*(round_rect(x - 2.6, y - 1.6, x + 2.6, y + 1.6, 0.8)
                        for x, y in ((11, 19), (16, 12), (21, 16))))
        glyph(c, lines, rgba(230, 230, 255))
        glyph(c, knobs)
    return icon(draw)


@art("button-refresh.png")
def refresh():
    """A circling arrow: fetch the dictionaries again."""
    def draw(c):
        badge(c, rgba(110, 200, 240), rgba(20, 100, 180))
        ring = arc(16, 16, 7, 2.8, -150, 160)
        head = polygon([(19.5, 7), (26, 9.5), (20.5, 14)])
        glyph(c, union(ring, head))
    return icon(draw)


def magnifier(plus):
    def draw(c):
        badge(c, rgba(150, 220, 200), rgba(20, 120, 110))
        lens = minus(circle(14, 14, 7.5), circle(14, 14, 5.5))
        handle = segment(19, 19, 25, 25, 3.2)
        sign = rect(10.5, 13.1, 17.5, 14.9)
        if plus:
            sign = union(sign, rect(13.1, 10.5, 14.9, 17.5))
        glyph(c, union(lens, handle, sign))
    return icon(draw)


@art("button-zoom-in.png")
def zoom_in():
    """A magnifier with a plus: more detail in the waveform."""
    return magnifier(True)


@art("button-zoom-out.png")
def zoom_out():
    """A magnifier with a minus: less detail in the waveform."""
    return magnifier(False)


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    return artio.run(ART, os.path.join(root, "resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
