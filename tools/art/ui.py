"""Menu and play-screen furniture: buttons, slider, gauges, panels, banners, titles, pointer."""
import math

import cairo
import numpy as np

from common import (add_glow, chamfer_rect, colour_layer, context, empty_layer, layer_from_surface,
                    linear, over, poly, radial, rgb, rounded_rect, surface, text_path, blur)
from textart import CHROME, GOLD, title_text

CYAN = (0.22, 0.84, 1.0)
CYAN_DIM = (0.16, 0.48, 0.68)
ORANGE = (1.0, 0.55, 0.12)
METAL_TOP = rgb("#2c3850")
METAL_MID = rgb("#161d2c")
METAL_BOT = rgb("#0a0e17")


def _shape_mask(w, h, draw):
    s = surface(w, h)
    c = context(s)
    draw(c)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    return layer_from_surface(s)[..., 3]


def button(lit):
    w, h = 256, 80
    x0, y0, bw, bh = 8, 12, 240, 58
    s = surface(w, h)
    c = context(s)
    # Body: brushed gunmetal.
    chamfer_rect(c, x0, y0, bw, bh, 14)
    c.set_source(linear(0, y0, 0, y0 + bh, [(0, METAL_TOP), (0.48, METAL_MID), (1, METAL_BOT)]))
    c.fill_preserve()
    c.set_line_width(2.0)
    c.set_source_rgba(*(CYAN if lit else CYAN_DIM), 1.0)
    c.stroke()
    # Inner recessed plate that carries the caption.
    chamfer_rect(c, x0 + 7, y0 + 7, bw - 14, bh - 14, 9)
    if lit:
        c.set_source(linear(0, y0, 0, y0 + bh, [(0, rgb("#1f4a72")), (0.5, rgb("#10294a")),
                                                 (1, rgb("#0b1a30"))]))
    else:
        c.set_source(linear(0, y0, 0, y0 + bh, [(0, rgb("#111826")), (1, rgb("#070b12"))]))
    c.fill_preserve()
    c.set_line_width(1.0)
    c.set_source_rgba(0.45, 0.55, 0.7, 0.35 if not lit else 0.6)
    c.stroke()
    # Top bevel highlight.
    c.move_to(x0 + 15, y0 + 1.5)
    c.line_to(x0 + bw - 15, y0 + 1.5)
    c.set_source_rgba(1, 1, 1, 0.28 if not lit else 0.5)
    c.set_line_width(1.0)
    c.stroke()
    # Running lights at both ends.
    for lx in (x0 + 2.5, x0 + bw - 6.5):
        c.rectangle(lx, y0 + 20, 4, bh - 40)
        col = ORANGE if lit else (0.35, 0.22, 0.1)
        c.set_source_rgb(*col)
        c.fill()
    lay = layer_from_surface(s)
    if lit:
        edge = _shape_mask(w, h, lambda c: chamfer_rect(c, x0, y0, bw, bh, 14))
        lay = add_glow(lay, edge, CYAN, 4.0, 0.9)
        lights = np.zeros((h, w), np.float32)
        lights[y0 + 20:y0 + bh - 20, x0 + 2:x0 + 7] = 1
        lights[y0 + 20:y0 + bh - 20, x0 + bw - 7:x0 + bw - 2] = 1
        lay = add_glow(lay, lights, ORANGE, 3.0, 1.2)
    return lay


def slider_track():
    w, h = 256, 64
    s = surface(w, h)
    c = context(s)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    # Capsule body with round windows where the two arrow buttons show through.
    rounded_rect(c, 2, 12, 252, 40, 20)
    c.new_sub_path()
    c.arc(24, 32, 14.5, 0, 2 * math.pi)
    c.new_sub_path()
    c.arc(232, 32, 14.5, 0, 2 * math.pi)
    c.set_source(linear(0, 12, 0, 52, [(0, METAL_TOP), (0.5, METAL_MID), (1, METAL_BOT)]))
    c.fill_preserve()
    c.set_line_width(1.6)
    c.set_source_rgba(*CYAN_DIM, 1)
    c.stroke()
    for cx in (24, 232):
        c.arc(cx, 32, 15.5, 0, 2 * math.pi)
        c.set_source_rgba(0.5, 0.6, 0.75, 0.8)
        c.set_line_width(1.4)
        c.stroke()
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    # Groove the knob runs along (knob centres 53..203).
    rounded_rect(c, 46, 28, 164, 8, 4)
    c.set_source(linear(0, 28, 0, 36, [(0, rgb("#02050a")), (1, rgb("#0d1a2a"))]))
    c.fill_preserve()
    c.set_source_rgba(*CYAN, 0.55)
    c.set_line_width(1.0)
    c.stroke()
    for k in range(11):
        x = 53 + 15 * k + 0.5
        c.move_to(x, 18 if k % 5 == 0 else 21)
        c.line_to(x, 25)
        c.move_to(x, 39)
        c.line_to(x, 46 if k % 5 == 0 else 43)
    c.set_source_rgba(0.6, 0.8, 0.95, 0.55)
    c.set_line_width(1.0)
    c.stroke()
    # Direction marks drawn over the arrow buttons (the track is drawn after them).
    for cx, d in ((24, -1), (232, 1)):
        poly(c, [(cx + 6 * d, 32), (cx - 4 * d, 25), (cx - 4 * d, 39)])
        c.set_source_rgba(0.02, 0.05, 0.1, 0.9)
        c.set_line_width(2.5)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
        c.set_source_rgba(0.92, 0.98, 1.0, 0.95)
        c.fill()
    return layer_from_surface(s)


def slider_arrow(lit):
    s = surface(32, 32)
    c = context(s)
    c.arc(16, 16, 14, 0, 2 * math.pi)
    if lit:
        c.set_source(radial(16, 16, 1, 14, [(0, rgb("#d8fbff")), (0.45, rgb("#38c8ff")),
                                             (1, rgb("#0a4a88"))], fx=13, fy=12))
    else:
        c.set_source(radial(16, 16, 1, 14, [(0, rgb("#7a8fb0")), (0.6, rgb("#2c3a55")),
                                             (1, rgb("#101622"))], fx=13, fy=11))
    c.fill()
    lay = layer_from_surface(s)
    if lit:
        disc = _shape_mask(32, 32, lambda c: c.arc(16, 16, 14, 0, 2 * math.pi))
        lay = add_glow(lay, disc, CYAN, 1.5, 0.6)
    return lay


def slider_knob():
    s = surface(32, 32)
    c = context(s)
    rounded_rect(c, 9, 3, 14, 26, 6)
    c.set_source(linear(9, 0, 23, 0, [(0, rgb("#5d6b85")), (0.35, rgb("#e4ecf7")),
                                       (0.6, rgb("#8d9bb2")), (1, rgb("#2a3346"))]))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.04, 0.08, 1)
    c.set_line_width(1.4)
    c.stroke()
    rounded_rect(c, 14, 8, 4, 16, 2)
    c.set_source(linear(0, 8, 0, 24, [(0, rgb("#ffe2a8")), (0.5, rgb("#ff8a1f")), (1, rgb("#c04a08"))]))
    c.fill()
    lay = layer_from_surface(s)
    core = np.zeros((32, 32), np.float32)
    core[8:24, 14:18] = 1
    return add_glow(lay, core, ORANGE, 2.0, 0.8)


def mouse_cursor():
    s = surface(32, 32)
    c = context(s)
    cx = cy = 16
    c.set_line_cap(cairo.LINE_CAP_ROUND)

    def shape(c):
        c.arc(cx, cy, 8.5, 0, 2 * math.pi)
        for a in range(4):
            ang = a * math.pi / 2
            c.move_to(cx + math.cos(ang) * 5, cy + math.sin(ang) * 5)
            c.line_to(cx + math.cos(ang) * 14, cy + math.sin(ang) * 14)

    c.new_path()
    shape(c)
    c.set_source_rgba(0.01, 0.03, 0.07, 0.95)
    c.set_line_width(4.0)
    c.stroke()
    shape(c)
    c.set_source_rgba(0.55, 0.95, 1.0, 1)
    c.set_line_width(1.8)
    c.stroke()
    c.arc(cx, cy, 1.8, 0, 2 * math.pi)
    c.set_source_rgb(1.0, 0.6, 0.15)
    c.fill()
    lay = layer_from_surface(s)
    return add_glow(lay, lay[..., 3], CYAN, 1.5, 0.4)


# ---- gauges: screen rows of the bars follow the play screen's fixed positions -----------------

def _bar(w, h, y0, y1, slant, stops, seg_col):
    s = surface(w, h)
    c = context(s)
    poly(c, [(slant, y0), (w, y0), (w, y1), (0, y1)])
    c.set_source(linear(0, y0, 0, y1, stops))
    c.fill_preserve()
    c.save()
    c.clip()
    for x in range(slant + 14, w, 12):
        c.move_to(x + 0.5, y0)
        c.line_to(x + 0.5 - slant * 0.5, y1)
    c.set_source_rgba(*seg_col, 0.55)
    c.set_line_width(2.0)
    c.stroke()
    c.rectangle(0, y0 + 1, w, 2)
    c.set_source_rgba(1, 1, 1, 0.45)
    c.fill()
    c.restore()
    # Bright leading edge.
    c.move_to(slant, y0)
    c.line_to(0, y1)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.set_line_width(2.0)
    c.stroke()
    lay = layer_from_surface(s)
    return lay


def hit_point_bar():
    lay = _bar(256, 80, 20, 52, 12,
               [(0, rgb("#d8ffb0")), (0.3, rgb("#6ee83a")), (0.7, rgb("#1f9a1c")), (1, rgb("#0a4a10"))],
               (0.02, 0.15, 0.02))
    return add_glow(lay, lay[..., 3], (0.3, 1.0, 0.3), 3.0, 0.5)


def shield_bar():
    lay = _bar(256, 48, 8, 32, 9,
               [(0, rgb("#dcfbff")), (0.3, rgb("#46c8ff")), (0.7, rgb("#1468d0")), (1, rgb("#072a66"))],
               (0.0, 0.06, 0.2))
    return add_glow(lay, lay[..., 3], CYAN, 3.0, 0.5)


def gauge_frame():
    """Frame behind the two gauges: a solid rim with a tinted glass field, so whatever flies
    behind the gauges (a boss entering at the top right) stays in sight."""
    w, h = 256, 128
    s = surface(w, h)
    c = context(s)
    outline = [(0, 16), (256, 16), (256, 124), (22, 124), (0, 108)]
    poly(c, outline)
    c.set_source(linear(0, 16, 0, 124, [(0, rgb("#1a2a40", 0.30)), (1, rgb("#08101c", 0.40))]))
    c.fill()
    # Slots the bars slide along (hit points: rows 28..60; shield: rows 80..104).
    for (y0, y1, sl) in ((28, 60, 12), (80, 104, 9)):
        poly(c, [(sl + 1, y0 - 2), (256, y0 - 2), (256, y1 + 2), (0, y1 + 2)])
        c.set_source(linear(0, y0, 0, y1, [(0, rgb("#010205", 0.55)), (1, rgb("#0b1420", 0.45))]))
        c.fill_preserve()
        c.set_source_rgba(0.35, 0.5, 0.7, 0.75)
        c.set_line_width(1.0)
        c.stroke()
    poly(c, outline[2:] + [(0, 16)], close=False)
    c.set_source_rgba(*CYAN_DIM, 1)
    c.set_line_width(2.0)
    c.stroke()
    # Rivets on the lower rim and a faint divider.
    for x in range(40, 256, 24):
        c.arc(x, 116, 1.6, 0, 2 * math.pi)
        c.set_source_rgba(0.6, 0.7, 0.85, 0.8)
        c.fill()
    c.rectangle(0, 64, 256, 1)
    c.set_source_rgba(0.3, 0.4, 0.55, 0.4)
    c.fill()
    return layer_from_surface(s)


def score_panel():
    w, h = 256, 64
    s = surface(w, h)
    c = context(s)
    c.move_to(0, 8)
    c.line_to(226, 8)
    c.curve_to(244, 8, 250, 16, 250, 30)
    c.line_to(250, 64)
    c.line_to(0, 64)
    c.close_path()
    c.set_source(linear(0, 8, 0, 64, [(0, rgb("#1d2638", 0.92)), (1, rgb("#070a12", 0.92))]))
    c.fill()
    c.move_to(0, 9)
    c.line_to(226, 9)
    c.curve_to(243, 9, 249, 16, 249, 30)
    c.line_to(249, 64)
    c.set_source_rgba(*CYAN, 0.9)
    c.set_line_width(2.0)
    c.stroke()
    # Recessed readout behind the score digits (screen x 90 onwards).
    rounded_rect(c, 150, 16, 92, 34, 6)
    c.set_source(linear(0, 16, 0, 50, [(0, rgb("#010204")), (1, rgb("#0c1626"))]))
    c.fill_preserve()
    c.set_source_rgba(0.35, 0.45, 0.6, 0.6)
    c.set_line_width(1.0)
    c.stroke()
    lay = layer_from_surface(s)
    edge = np.zeros((h, w), np.float32)
    edge[8:11, 0:230] = 1
    return add_glow(lay, edge, CYAN, 3.0, 0.5)


def score_label():
    return title_text(96, 32, "PUNKTE", 15, 48, 27, palette=GOLD, outline=1.6, spacing=1.0,
                      glow_colour=ORANGE, glow_radius=1.5, glow_strength=0.5)


def list_banner():
    w, h = 512, 64
    x = np.arange(w, dtype=np.float32)
    fade = np.clip(np.minimum(x, w - 1 - x) / 70.0, 0, 1)
    fade = fade * fade * (3 - 2 * fade)
    s = surface(w, h)
    c = context(s)
    c.rectangle(0, 14, w, 38)
    c.set_source(linear(0, 14, 0, 52, [(0, rgb("#1f6fb8", 0.65)), (0.5, rgb("#0b2e5a", 0.55)),
                                        (1, rgb("#1f6fb8", 0.65))]))
    c.fill()
    for y in (13, 52):
        c.rectangle(0, y, w, 2)
        c.set_source_rgba(0.5, 0.92, 1.0, 1)
        c.fill()
    for cx, d in ((16, 1), (496, -1)):
        poly(c, [(cx - 6 * d, 22), (cx + 6 * d, 33), (cx - 6 * d, 44)])
        c.set_source_rgb(*ORANGE)
        c.fill()
    lay = layer_from_surface(s)
    glow_src = np.zeros((h, w), np.float32)
    glow_src[13:15] = 1
    glow_src[52:54] = 1
    lay = add_glow(lay, glow_src, CYAN, 3.0, 0.7)
    lay *= np.maximum(fade, 0.0)[None, :, None] * 0.85 + 0.15 * (fade > 0)[None, :, None]
    return lay


def _panel(w, h, x0, y0, pw, ph, cham, alpha=0.9, glow=True):
    s = surface(w, h)
    c = context(s)
    chamfer_rect(c, x0, y0, pw, ph, cham)
    c.set_source(linear(0, y0, 0, y0 + ph, [(0, rgb("#1a2335", alpha)), (1, rgb("#06090f", alpha))]))
    c.fill_preserve()
    c.set_source_rgba(*CYAN, 1)
    c.set_line_width(2.0)
    c.stroke()
    chamfer_rect(c, x0 + 5, y0 + 5, pw - 10, ph - 10, cham - 3)
    c.set_source_rgba(0.4, 0.55, 0.75, 0.35)
    c.set_line_width(1.0)
    c.stroke()
    lay = layer_from_surface(s)
    if glow:
        edge = _shape_mask(w, h, lambda c: chamfer_rect(c, x0, y0, pw, ph, cham))
        ring = edge - blur(edge, 1.0) * 0  # the glow comes from the whole outline
        lay = over(lay, add_glow(empty_layer(w, h), ring, CYAN, 4.0, 0.5))
    return lay


def name_entry_banner():
    w, h = 512, 128
    lay = _panel(w, h, 12, 22, 488, 84, 16)
    s = surface(w, h)
    c = context(s)
    rounded_rect(c, 40, 42, 432, 44, 6)
    c.set_source(linear(0, 42, 0, 86, [(0, rgb("#010306", 0.95)), (1, rgb("#0a1830", 0.95))]))
    c.fill_preserve()
    c.set_source_rgba(0.4, 0.85, 1.0, 0.7)
    c.set_line_width(1.2)
    c.stroke()
    for cx, d in ((26, 1), (486, -1)):
        poly(c, [(cx - 5 * d, 56), (cx + 5 * d, 64), (cx - 5 * d, 72)])
        c.set_source_rgb(*ORANGE)
        c.fill()
    return over(layer_from_surface(s), lay)


def pause_banner():
    w, h = 512, 128
    lay = _panel(w, h, 40, 6, 432, 116, 20, alpha=0.88)
    big = title_text(w, h, "PAUSE", 62, 256, 72, spacing=6, outline=3, glow_radius=5)
    small = title_text(w, h, "weiter mit Leertaste", 21, 256, 106, palette=GOLD, outline=1.6,
                       glow_colour=ORANGE, glow_radius=2, glow_strength=0.5)
    return over(small, over(big, lay))


def big_title(text):
    return title_text(512, 128, text, 78, 256, 92, spacing=4, skew=0.12, outline=3.5,
                      glow_radius=8, glow_strength=1.0, max_width=470)


def title_logo():
    w, h = 512, 160
    lay = empty_layer(w, h)
    # Light streak and ring behind the letters.
    s = surface(w, h)
    c = context(s)
    c.save()
    c.translate(256, 86)
    c.scale(1.0, 0.22)
    c.arc(0, 0, 230, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(1.0, 0.55, 0.15, 0.9)
    c.set_line_width(2.5)
    c.stroke()
    c.rectangle(10, 85, 492, 2)
    c.set_source(linear(10, 0, 502, 0, [(0, (0.3, 0.9, 1, 0)), (0.5, (0.9, 1, 1, 1)), (1, (0.3, 0.9, 1, 0))]))
    c.fill()
    streak = layer_from_surface(s)
    lay = add_glow(streak, streak[..., 3], ORANGE, 3.0, 0.6)
    letters = title_text(w, h, "VARNEX", 112, 256, 126, spacing=10, skew=0.18, outline=4,
                         glow_radius=10, glow_strength=1.0, max_width=420)
    return over(letters, lay)


def progress_frame():
    w, h = 256, 64
    s = surface(w, h)
    c = context(s)
    rounded_rect(c, 4, 8, 248, 48, 22)
    c.set_source(linear(0, 8, 0, 56, [(0, METAL_TOP), (0.5, METAL_MID), (1, METAL_BOT)]))
    c.fill_preserve()
    c.set_source_rgba(*CYAN, 1)
    c.set_line_width(2.0)
    c.stroke()
    # Seven sockets at the dot positions (frame x 16 + 32 k, y 16).
    for k in range(7):
        cx = 32 + 32 * k
        c.arc(cx, 32, 11, 0, 2 * math.pi)
        c.set_source(radial(cx, 32, 2, 11, [(0, rgb("#0c1a2c")), (1, rgb("#010204"))]))
        c.fill_preserve()
        c.set_source_rgba(0.35, 0.5, 0.7, 0.7)
        c.set_line_width(1.0)
        c.stroke()
    lay = layer_from_surface(s)
    edge = _shape_mask(w, h, lambda c: rounded_rect(c, 4, 8, 248, 48, 22))
    return over(lay, add_glow(empty_layer(w, h), edge, CYAN, 4.0, 0.45))


def progress_dot():
    s = surface(32, 32)
    c = context(s)
    c.arc(16, 16, 9.5, 0, 2 * math.pi)
    c.set_source(radial(16, 16, 0.5, 9.5, [(0, rgb("#ffffff")), (0.4, rgb("#7ff0ff")),
                                            (0.85, rgb("#148ad8")), (1, rgb("#0a3a70"))], fx=13.5, fy=13))
    c.fill()
    lay = layer_from_surface(s)
    return add_glow(lay, lay[..., 3], CYAN, 3.0, 0.9)
