#!/usr/bin/env python3
"""Draws the icon of the advertisement voice dialog that no other window shares (the phrase
dialog's confirm button; the editing page's confirm button shows icon 182, the mix page's) on the
main program's plates and writes it as a PNG file.

    python3 tools/skinart/advoiceart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/advoiceart.py --check [folder]     exit 1 when a file differs from what is drawn
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402
import orvaneart as o  # noqa: E402  (the program's icon plates and shapes)

ART, art = artio.registry()


def glyph_icon(top, bottom, glyph, colour=o.WHITE):
    def draw(c):
        o.badge(c, top, bottom)
        c.fill(lambda x, y: glyph(x - 0.5, y - 0.6), o.rgba(0, 0, 40, 110))
        c.fill(glyph, colour)
    return o.icon(draw)


@art("button-phrase-confirm.png")
def button_phrase_confirm():
    """A plus on green: take the chosen key word or phrase."""
    plus = o.union(o.rect(14.3, 8.5, 17.7, 23.5), o.rect(8.5, 14.3, 23.5, 17.7))
    return glyph_icon(o.rgba(120, 220, 160), o.rgba(20, 120, 80), plus)


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    return artio.run(ART, os.path.join(root, "resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
