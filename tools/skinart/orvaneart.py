#!/usr/bin/env python3
"""Draws the main program's artwork (icons and background tiles of Orvane's main window and its
small dialogs) and writes it as PNG files.

    python3 tools/skinart/orvaneart.py [output folder]      write every image (default resources/Orvane)
    python3 tools/skinart/orvaneart.py --check [folder]     exit 1 when a file differs from what is drawn

Icons are 32 x 32 with an alpha channel, drawn four times larger and averaged down so their edges
are smooth; tiles are opaque. Register a new image with @art("file-name.png"). Standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artio  # noqa: E402  (what the artwork scripts share)

SCALE = 4  # supersampling factor of the icons


class Canvas:
    """RGBA pixels; shapes are filled by testing each pixel centre, so drawing at SCALE times the
    size and averaging gives anti-aliased edges."""

    def __init__(self, width, height, fill=(0, 0, 0, 0), alpha=True):
        self.width = width
        self.height = height
        self.alpha = alpha  # written with its alpha channel, else opaque RGB
        self.px = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, colour, alpha=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = alpha * (colour[3] / 255.0 if len(colour) > 3 else 1.0)
        if a <= 0:
            return
        p = self.px[y * self.width + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        for i in range(3):
            c = colour[i] * a + p[i] * da * (1 - a)
            p[i] = int(round(c / oa)) if oa > 0 else 0
        p[3] = int(round(oa * 255))

    def fill(self, inside, colour):
        """Paints every pixel whose centre satisfies inside(x, y) (coordinates in 32-pixel units)."""
        s = self.width / 32.0
        for y in range(self.height):
            for x in range(self.width):
                if inside((x + 0.5) / s, (y + 0.5) / s):
                    self.blend(x, y, colour)

    def fill_shaded(self, inside, shade):
        s = self.width / 32.0
        for y in range(self.height):
            for x in range(self.width):
                fx, fy = (x + 0.5) / s, (y + 0.5) / s
                if inside(fx, fy):
                    self.blend(x, y, shade(fx, fy))

    def downsample(self, factor):
        out = Canvas(self.width // factor, self.height // factor)
        n = factor * factor
        for y in range(out.height):
            for x in range(out.width):
                acc = [0.0, 0.0, 0.0, 0.0]
                for dy in range(factor):
                    row = (y * factor + dy) * self.width
                    for dx in range(factor):
                        p = self.px[row + x * factor + dx]
                        a = p[3]
                        acc[0] += p[0] * a
                        acc[1] += p[1] * a
                        acc[2] += p[2] * a
                        acc[3] += a
                o = out.px[y * out.width + x]
                if acc[3] > 0:
                    o[0] = int(round(acc[0] / acc[3]))
                    o[1] = int(round(acc[1] / acc[3]))
                    o[2] = int(round(acc[2] / acc[3]))
                o[3] = int(round(acc[3] / n))
        return out

    def png(self):
        channels = 4 if self.alpha else 3
        rows = (b"".join(bytes(self.px[y * self.width + x][:channels]) for x in range(self.width))
                for y in range(self.height))
        return artio.png(self.width, self.height, rows, self.alpha)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


# ---- shapes in 32-pixel icon units


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rect(l, t, r, b):
    return lambda x, y: l <= x < r and t <= y < b


def round_rect(l, t, r, b, rad):
    def inside(x, y):
        if not (l <= x < r and t <= y < b):
            return False
        cx = min(max(x, l + rad), r - rad)
        cy = min(max(y, t + rad), b - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        return c
    return inside


def segment(x1, y1, x2, y2, width):
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2.0:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx))
        return start_deg <= a <= end_deg
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def vshade(top, bottom, y0=0, y1=32):
    return lambda x, y: mix(top, bottom, (y - y0) / max(1e-9, y1 - y0))


def radial(inner, outer, cx, cy, r):
    return lambda x, y: mix(inner, outer, math.hypot(x - cx, y - cy) / r)


def rgba(r, g, b, a=255):
    return (r, g, b, a)


SHADOW = rgba(0, 0, 0, 70)
OUTLINE = rgba(20, 40, 80)
WHITE = rgba(255, 255, 255)


def icon(draw):
    """Draws at SCALE x 32 pixels and returns the 32 x 32 result."""
    big = Canvas(32 * SCALE, 32 * SCALE)
    draw(big)
    return big.downsample(SCALE)


def badge(c, top, bottom, shape=None):
    """The round, glossy plate most of the program's icons stand on."""
    plate = shape or circle(16, 16, 14.5)
    c.fill(lambda x, y: plate(x - 0.8, y - 1.2), SHADOW)
    c.fill(plate, OUTLINE)
    inner = shape_inset(plate)
    c.fill_shaded(inner, vshade(top, bottom, 2, 30))
    c.fill(lambda x, y: inner(x, y) and y < 13 and circle(16, 2, 15)(x, y), rgba(255, 255, 255, 70))


def shape_inset(plate):
    return lambda x, y: all(plate(x + dx, y + dy) for dx, dy in ((0.9, 0), (-0.9, 0), (0, 0.9), (0, -0.9)))


# ---- icons

ART, art = artio.registry()


@art("orvane.png")
def program_icon():
    """A loudspeaker sending waves: the program."""
    def draw(c):
        badge(c, rgba(66, 150, 230), rgba(12, 70, 150))
        body = union(rect(7, 12, 12, 20), polygon([(11, 12), (18, 6), (18, 26), (11, 20)]))
        c.fill(lambda x, y: body(x - 0.5, y - 0.7), rgba(0, 0, 0, 90))
        c.fill(body, rgba(255, 236, 120))
        for r in (5, 8.5):
            c.fill(arc(18, 16, r, 1.8, -50, 50), WHITE)
    return icon(draw)


@art("tab-music.png")
def tab_music():
    """Two quavers: background music."""
    def draw(c):
        badge(c, rgba(250, 190, 70), rgba(200, 90, 10))
        note = union(circle(10.5, 22, 3.4), circle(21.5, 20, 3.4), rect(12.6, 8, 14.4, 22),
                     rect(23.6, 6, 25.4, 20), polygon([(12.6, 8), (25.4, 5), (25.4, 9), (12.6, 12)]))
        c.fill(lambda x, y: note(x - 0.6, y - 0.8), rgba(80, 30, 0, 110))
        c.fill(note, rgba(60, 20, 90))
    return icon(draw)


@art("tab-ads.png")
def tab_ads():
    """A microphone: the produced advertisements."""
    def draw(c):
        badge(c, rgba(120, 210, 120), rgba(20, 120, 40))
        head = round_rect(12, 5, 20, 19, 4)
        c.fill(lambda x, y: head(x - 0.6, y - 0.8), rgba(0, 60, 0, 110))
        c.fill_shaded(head, lambda x, y: mix(rgba(240, 240, 250), rgba(120, 130, 150), (x - 12) / 8))
        for gy in (9, 12, 15):
            c.fill(rect(13, gy, 19, gy + 0.8), rgba(90, 100, 120))
        c.fill(arc(16, 14, 6.5, 1.6, 0, 180), rgba(40, 50, 60))
        c.fill(rect(15.2, 20.5, 16.8, 25), rgba(40, 50, 60))
        c.fill(round_rect(11, 24.5, 21, 26.5, 1), rgba(40, 50, 60))
    return icon(draw)


@art("tab-voice.png")
def tab_voice():
    """A head speaking: the voice clips (no tab shows it)."""
    def draw(c):
        badge(c, rgba(200, 160, 230), rgba(110, 50, 160))
        head = union(circle(13, 14, 7), polygon([(8, 18), (18, 18), (17, 26), (9, 26)]))
        c.fill(head, rgba(250, 225, 200))
        for r in (4, 7):
            c.fill(arc(19, 14, r, 1.6, -40, 40), WHITE)
    return icon(draw)


@art("tab-mix.png")
def tab_mix():
    """Two waves joined into one: the mix output."""
    def draw(c):
        badge(c, rgba(110, 200, 240), rgba(20, 90, 170))

        def wave(phase, amp, yc, width):
            def inside(x, y):
                if not 5 <= x <= 27:
                    return False
                return abs(y - (yc + amp * math.sin((x - 5) / 22.0 * 2 * math.pi * 2 + phase))) <= width / 2
            return inside
        c.fill(wave(0.0, 4.5, 16, 2.0), rgba(255, 230, 90))
        c.fill(wave(math.pi, 3.0, 16, 1.6), rgba(255, 110, 110))
        c.fill(polygon([(22, 22), (28, 25), (22, 28)]), WHITE)
    return icon(draw)


@art("tab-settings.png")
def tab_settings():
    """A gear: the settings."""
    def draw(c):
        badge(c, rgba(200, 205, 215), rgba(90, 100, 120))
        teeth = []
        for k in range(8):
            a = k * math.pi / 4
            ca, sa = math.cos(a), math.sin(a)
            w = 2.2
            pts = [(16 + ca * 7 - sa * w, 16 + sa * 7 + ca * w), (16 + ca * 11.5 - sa * w * 0.8, 16 + sa * 11.5 + ca * w * 0.8),
                   (16 + ca * 11.5 + sa * w * 0.8, 16 + sa * 11.5 - ca * w * 0.8), (16 + ca * 7 + sa * w, 16 + sa * 7 - ca * w)]
            teeth.append(polygon(pts))
        gear = minus(union(circle(16, 16, 8.5), *teeth), circle(16, 16, 3.5))
        c.fill(lambda x, y: gear(x - 0.6, y - 0.8), rgba(0, 0, 0, 100))
        c.fill_shaded(gear, radial(rgba(120, 160, 220), rgba(30, 60, 120), 16, 16, 12))
    return icon(draw)


@art("button-help.png")
def button_help():
    """A question mark: help."""
    def draw(c):
        badge(c, rgba(110, 170, 255), rgba(20, 70, 190))
        mark = union(arc(16, 12, 5, 2.8, -200, 40), segment(19.8, 15.2, 16, 19, 2.8), rect(14.6, 18.5, 17.4, 21),
                     circle(16, 25, 1.8))
        c.fill(lambda x, y: mark(x - 0.5, y - 0.6), rgba(0, 0, 60, 110))
        c.fill(mark, WHITE)
    return icon(draw)


@art("button-web.png")
def button_web():
    """A globe: the maker's web page."""
    def draw(c):
        badge(c, rgba(120, 220, 200), rgba(10, 120, 110))
        globe = circle(16, 16, 10)
        c.fill_shaded(globe, radial(rgba(140, 200, 255), rgba(20, 80, 170), 13, 12, 14))
        grid = union(ring(16, 16, 10, 8.9), lambda x, y: globe(x, y) and abs(x - 16) <= 0.55,
                     lambda x, y: globe(x, y) and abs(y - 16) <= 0.55,
                     lambda x, y: globe(x, y) and abs(((x - 16) / 5.0) ** 2 + ((y - 16) / 10.0) ** 2 - 1) < 0.12,
                     lambda x, y: globe(x, y) and abs(y - 11) <= 0.45, lambda x, y: globe(x, y) and abs(y - 21) <= 0.45)
        c.fill(grid, rgba(230, 250, 255))
    return icon(draw)


@art("button-contact.png")
def button_contact():
    """An envelope: a mail to the maker."""
    def draw(c):
        badge(c, rgba(255, 170, 150), rgba(190, 50, 40))
        env = rect(6.5, 10, 25.5, 23)
        c.fill(lambda x, y: env(x - 0.6, y - 0.8), rgba(60, 0, 0, 110))
        c.fill(env, rgba(255, 252, 240))
        c.fill(union(segment(6.8, 10.3, 16, 17.5, 1.4), segment(25.2, 10.3, 16, 17.5, 1.4)), rgba(170, 60, 50))
        c.fill(union(segment(6.8, 22.7, 13.5, 15.5, 1.0), segment(25.2, 22.7, 18.5, 15.5, 1.0)), rgba(200, 150, 140))
    return icon(draw)


@art("button-close.png")
def button_close():
    """A cross: close the notice."""
    def draw(c):
        badge(c, rgba(255, 120, 110), rgba(170, 20, 20))
        cross = union(segment(10.5, 10.5, 21.5, 21.5, 3.4), segment(21.5, 10.5, 10.5, 21.5, 3.4))
        c.fill(lambda x, y: cross(x - 0.5, y - 0.6), rgba(60, 0, 0, 120))
        c.fill(cross, WHITE)
    return icon(draw)


@art("button-save.png")
def button_save():
    """A disk: save the settings."""
    def draw(c):
        badge(c, rgba(150, 190, 255), rgba(30, 70, 170))
        disk = round_rect(7.5, 7.5, 24.5, 24.5, 1.5)
        c.fill(lambda x, y: disk(x - 0.6, y - 0.8), rgba(0, 0, 50, 110))
        c.fill(disk, rgba(40, 50, 80))
        c.fill(rect(11, 8.5, 21, 14), rgba(220, 225, 235))
        c.fill(rect(17.5, 9.5, 19.5, 13), rgba(40, 50, 80))
        c.fill(round_rect(10, 17, 22, 24, 0.8), rgba(250, 250, 250))
        for ly in (19, 21):
            c.fill(rect(11.5, ly, 20.5, ly + 0.7), rgba(150, 160, 190))
    return icon(draw)


@art("button-folder.png")
def button_folder():
    """An open folder: choose the output folder."""
    def draw(c):
        badge(c, rgba(255, 215, 110), rgba(200, 120, 10))
        back = union(round_rect(6.5, 9, 14, 13, 1), round_rect(6.5, 11, 25, 24, 1))
        c.fill(lambda x, y: back(x - 0.6, y - 0.8), rgba(80, 40, 0, 110))
        c.fill(back, rgba(200, 140, 30))
        front = polygon([(9, 15), (27, 15), (24.5, 24), (6.5, 24)])
        c.fill(front, rgba(255, 232, 140))
    return icon(draw)


# ---- background tiles (opaque)


def tile(width, height, top, bottom, dot, pitch):
    """A soft vertical gradient with a faint diagonal weave, seamless when tiled."""
    c = Canvas(width, height, alpha=False)
    for y in range(height):
        base = mix(top, bottom, y / max(1, height - 1))
        for x in range(width):
            p = c.px[y * width + x]
            on = (x + y) % pitch == 0 or (x - y) % pitch == 0
            col = mix(base, dot, 0.35) if on else base
            p[0], p[1], p[2], p[3] = col[0], col[1], col[2], 255
    return c


@art("main-back.png")
def main_back():
    """Background of the main window around the tab control."""
    return tile(32, 32, (206, 220, 238), (206, 220, 238), (176, 196, 226), 8)


@art("page-back.png")
def page_back():
    """Background of the tab area and of every tab page."""
    return tile(32, 32, (232, 239, 248), (232, 239, 248), (214, 226, 242), 16)


@art("notice-back.png")
def notice_back():
    """Background of the notice pop-up."""
    return tile(16, 16, (238, 244, 252), (238, 244, 252), (220, 230, 246), 8)


@art("analyse-back.png")
def analyse_back():
    """Background of the analysis pop-up."""
    return tile(16, 16, (244, 240, 228), (244, 240, 228), (228, 220, 200), 8)


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    return artio.run(ART, os.path.join(root, "resources", "Orvane"), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
