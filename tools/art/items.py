"""The six items and the double-score icon, 64x64: good items are glassy capsules of their own
colour, penalties spiked mines of one hostile red."""
import math

import cairo
import numpy as np

from common import (add_glow, context, layer_from_surface, linear, poly, radial, rgb, surface, text_extents,
                    text_path)
from soft_alpha import grid, window


def _capsule(c, colour, rim=(0.75, 0.8, 0.9)):
    """Round item shell (radius 26) filled with glassy colour."""
    c.arc(32, 32, 26, 0, 2 * math.pi)
    c.set_source(radial(32, 32, 2, 26, [(0, (*[min(1, v * 1.6 + 0.2) for v in colour], 0.95)),
                                         (0.65, (*colour, 0.9)),
                                         (1, (*[v * 0.35 for v in colour], 0.95))], fx=26, fy=24))
    c.fill()
    c.arc(32, 32, 26, 0, 2 * math.pi)
    c.set_source(linear(0, 6, 0, 58, [(0, (*rim, 1)), (0.5, (rim[0] * 0.4, rim[1] * 0.4, rim[2] * 0.5, 1)),
                                       (1, (*rim, 1))]))
    c.set_line_width(3.0)
    c.stroke()
    c.arc(32, 32, 27.9, 0, 2 * math.pi)
    c.set_source_rgba(0.02, 0.03, 0.06, 1)
    c.set_line_width(1.2)
    c.stroke()


def _gloss(c):
    c.save()
    c.translate(27, 18)
    c.scale(15, 7)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source(linear(0, 11, 0, 25, [(0, (1, 1, 1, 0.55)), (1, (1, 1, 1, 0.0))]))
    c.fill()


def _label(c, text, size, cx, baseline, fill_stops, outline=(0.03, 0.02, 0.05, 1), lw=3.0):
    e = text_extents(text, size)
    x = cx - e.width / 2 - e.x_bearing
    text_path(c, text, size, x, baseline)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_source_rgba(*outline)
    c.set_line_width(lw)
    c.stroke_preserve()
    c.set_source(linear(0, baseline - size * 0.72, 0, baseline, fill_stops))
    c.fill()


GOLD_TEXT = [(0, rgb("#fffbe0")), (0.45, rgb("#ffd040")), (1, rgb("#c06a08"))]
WHITE_TEXT = [(0, rgb("#ffffff")), (1, rgb("#a8d8ff"))]


def _star(c, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = rot + k * math.pi / points
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    poly(c, pts)


def _finish(s, glow_colour, strength=0.8, radius=2.2):
    """Adds the item's glow and fades it out round before the 64x64 cell's edge."""
    lay = layer_from_surface(s)
    lay = add_glow(lay, lay[..., 3], glow_colour, radius, strength)
    dx, dy = grid(64, 64, 32, 32)
    return lay * window(np.sqrt(dx * dx + dy * dy), 31.8, 3.2)[..., None]


def item_points():
    s = surface(64, 64)
    c = context(s)
    _capsule(c, (0.55, 0.4, 0.05), rim=(1.0, 0.85, 0.45))
    _star(c, 32, 30, 20, 8.5)
    c.set_source(radial(32, 30, 1, 20, [(0, rgb("#fffbe0")), (0.5, rgb("#ffd040")), (1, rgb("#c07008"))]))
    c.fill_preserve()
    c.set_source_rgba(0.3, 0.15, 0.0, 1)
    c.set_line_width(1.2)
    c.stroke()
    _label(c, "+5", 18, 32, 54, WHITE_TEXT)
    _gloss(c)
    return _finish(s, (1.0, 0.8, 0.2))


def item_double():
    s = surface(64, 64)
    c = context(s)
    _capsule(c, (0.25, 0.15, 0.6), rim=(0.75, 0.7, 1.0))
    _label(c, "x2", 30, 32, 43, GOLD_TEXT, lw=3.5)
    _gloss(c)
    return _finish(s, (0.6, 0.45, 1.0))


def double_score_icon():
    s = surface(64, 64)
    c = context(s)
    pts = [(32 + 27 * math.cos(a), 32 + 27 * math.sin(a)) for a in
           [math.pi / 6 + k * math.pi / 3 for k in range(6)]]
    poly(c, pts)
    c.set_source(radial(32, 32, 2, 27, [(0, rgb("#5a3a08")), (1, rgb("#1a0c02"))]))
    c.fill_preserve()
    c.set_source(linear(0, 5, 0, 59, [(0, rgb("#fff0b0")), (0.5, rgb("#d08a10")), (1, rgb("#ffe080"))]))
    c.set_line_width(3.0)
    c.stroke()
    _label(c, "x2", 30, 32, 43, GOLD_TEXT, lw=3.5)
    return _finish(s, (1.0, 0.7, 0.15), 1.0)


def item_shield():
    s = surface(64, 64)
    c = context(s)
    _capsule(c, (0.05, 0.35, 0.6), rim=(0.6, 0.95, 1.0))
    c.move_to(32, 12)
    c.line_to(47, 18)
    c.curve_to(47, 34, 42, 44, 32, 52)
    c.curve_to(22, 44, 17, 34, 17, 18)
    c.close_path()
    c.set_source(linear(17, 0, 47, 0, [(0, rgb("#2a8ad8")), (0.4, rgb("#c8f6ff")), (1, rgb("#1060b0"))]))
    c.fill_preserve()
    c.set_source_rgba(0.01, 0.06, 0.15, 1)
    c.set_line_width(1.6)
    c.stroke()
    c.rectangle(29.5, 21, 5, 20)
    c.rectangle(22, 28.5, 20, 5)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    _gloss(c)
    return _finish(s, (0.3, 0.85, 1.0))


# Penalties share one hostile palette: blackened steel spikes with red-hot tips, a glowing red
# core, white figures and a red glow. Good items are glassy capsules of their own colour.
PENALTY_TEXT = [(0, rgb("#ffffff")), (1, rgb("#ffc4b4"))]


def _mine(c, spikes, spike_len, core_r):
    """Spiked mine: reads as something to avoid."""
    pts = []
    for k in range(spikes * 2):
        r = 27.5 if k % 2 == 0 else 27.5 - spike_len
        a = -math.pi / 2 + k * math.pi / spikes
        pts.append((32 + math.cos(a) * r, 32 + math.sin(a) * r))
    poly(c, pts)
    c.set_source(radial(32, 32, 2, 27.5, [(0, rgb("#5a5e6a")), (0.55, rgb("#2a2c34")), (0.8, rgb("#3a1410")),
                                           (1, rgb("#ff3a18"))], fx=27, fy=25))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.0, 0.0, 1)
    c.set_line_width(1.4)
    c.stroke()
    c.arc(32, 32, core_r, 0, 2 * math.pi)
    c.set_source(radial(32, 32, 2, core_r, [(0, rgb("#ff6a48")), (0.55, rgb("#d01808")), (1, rgb("#4a0402"))],
                        fx=28, fy=27))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.0, 0.0, 1)
    c.stroke()


def item_minus5():
    s = surface(64, 64)
    c = context(s)
    _mine(c, 10, 8, 16)
    _label(c, "-5", 19, 32, 39, PENALTY_TEXT, outline=(0.18, 0.0, 0.0, 1), lw=3.5)
    return _finish(s, (1.0, 0.12, 0.04), 0.85)


def item_minus10():
    s = surface(64, 64)
    c = context(s)
    _mine(c, 8, 11, 18)
    # Warning lights round the core: the bigger penalty looks angrier.
    for k in range(8):
        a = math.pi / 8 + k * math.pi / 4
        x, y = 32 + math.cos(a) * 21.5, 32 + math.sin(a) * 21.5
        c.arc(x, y, 1.8, 0, 2 * math.pi)
        c.set_source(radial(x, y, 0, 1.8, [(0, rgb("#fff0c0")), (1, rgb("#ff5020"))]))
        c.fill()
    _label(c, "-10", 16, 32, 38, PENALTY_TEXT, outline=(0.18, 0.0, 0.0, 1), lw=3.5)
    return _finish(s, (1.0, 0.12, 0.04), 0.95)


def item_reflector():
    """A chrome mirror tile (a diamond, not a disc) with the amber bounce arrow."""
    s = surface(64, 64)
    c = context(s)
    def diamond(r, rc):
        pts = [(32, 32 - r), (32 + r, 32), (32, 32 + r), (32 - r, 32)]
        c.new_path()
        for i in range(4):
            p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % 4]
            a = (p1[0] + (p0[0] - p1[0]) * rc / r, p1[1] + (p0[1] - p1[1]) * rc / r)
            b = (p1[0] + (p2[0] - p1[0]) * rc / r, p1[1] + (p2[1] - p1[1]) * rc / r)
            c.line_to(*a) if i else c.move_to(*a)
            c.curve_to(p1[0], p1[1], p1[0], p1[1], *b)
        c.close_path()
    diamond(28.5, 6)
    c.set_source(linear(10, 8, 54, 56, [(0, rgb("#f4f8ff")), (0.35, rgb("#9aa6ba")), (0.55, rgb("#e8eefa")),
                                          (0.8, rgb("#5a6478")), (1, rgb("#c8d2e4"))]))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.03, 0.06, 1)
    c.set_line_width(1.4)
    c.stroke()
    diamond(23, 5)
    c.set_source(linear(0, 10, 0, 54, [(0, rgb("#2a3a56")), (0.5, rgb("#6a88b0")), (1, rgb("#1a2640"))]))
    c.fill_preserve()
    c.set_source_rgba(0.85, 0.92, 1.0, 0.9)
    c.set_line_width(1.2)
    c.stroke()
    # Mirror line and the incoming, bounced arrow.
    c.move_to(19, 41)
    c.line_to(45, 41)
    c.set_source_rgb(0.92, 0.97, 1.0)
    c.set_line_width(2.0)
    c.stroke()
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    for lw, col in ((5.5, (0.1, 0.04, 0.0, 1)), (2.8, (1.0, 0.72, 0.15, 1))):
        c.move_to(22, 19)
        c.line_to(32, 39)
        c.line_to(42, 19)
        c.set_source_rgba(*col)
        c.set_line_width(lw)
        c.stroke()
        poly(c, [(42.5, 16.5), (44.5, 25), (37.5, 21)])
        c.set_line_width(lw - 1)
        c.stroke_preserve()
        c.fill()
    return _finish(s, (0.75, 0.88, 1.0), 0.8)
