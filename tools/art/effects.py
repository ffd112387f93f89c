"""Soft-alpha sprites: shots, orbs, explosion, spark, missile icon, items and the two bubbles."""
import math

import cairo
import numpy as np

from common import (add_glow, blur, context, empty_layer, fractal_noise, layer_from_surface, linear,
                    over, poly, radial, rgb, surface, text_path)


def _grid(w, h, cx, cy):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x + 0.5 - cx, y + 0.5 - cy


def _rgba_from(alpha, colour):
    lay = np.zeros(alpha.shape + (4,), np.float32)
    for i in range(3):
        lay[..., i] = colour[..., i] * alpha if colour.ndim == 3 else colour[i] * alpha
    lay[..., 3] = alpha
    return lay


def _ramp(t, stops):
    """Colour ramp: t (array 0..1) through [(pos, (r, g, b)), ...]."""
    t = np.clip(t, 0, 1)
    out = np.zeros(t.shape + (3,), np.float32)
    pos = [p for p, _ in stops]
    for i in range(3):
        out[..., i] = np.interp(t, pos, [col[i] for _, col in stops])
    return out


def bolt(rx, ry, core, mid, outer, glow_strength, tail=1.0):
    """16x16 energy bolt pointing up: a bright elongated core inside a coloured glow."""
    w = h = 16
    dx, dy = _grid(w, h, 8, 8.5)
    # Teardrop: rounder at the head (top), tapering towards the tail.
    taper = np.where(dy > 0, 1.0 + dy / (ry * 1.2) * tail, 1.0)
    d = np.sqrt((dx * taper / rx) ** 2 + (dy / ry) ** 2)
    body = np.clip((1.0 - d) * 3.0, 0, 1)
    halo = np.exp(-(d ** 2) / 2.6) * glow_strength
    col = _ramp(np.clip(d, 0, 1.8) / 1.8, [(0, core), (0.12, core), (0.4, mid), (1, outer)])
    edge = np.clip((7.8 - np.maximum(np.abs(dx), np.abs(dy))) / 1.5, 0, 1)
    alpha = np.clip(np.maximum(body, halo), 0, 1) * edge
    return _rgba_from(alpha, col)


def orb(palette, seed, swirl=3):
    """32x32 homing plasma orb: hot core, swirling shell, soft halo."""
    w = h = 32
    rng = np.random.default_rng(seed)
    dx, dy = _grid(w, h, 16, 16)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    n = fractal_noise(rng, w, h, 6, 3)
    arms = 0.5 + 0.5 * np.sin(ang * swirl + r * 0.6 + n * 4)
    core = np.clip(1.0 - r / 8.5, 0, 1) ** 0.6
    shell = np.clip(1.0 - np.abs(r - 10.5) / 4.5, 0, 1) * (0.5 + 0.5 * arms)
    halo = np.exp(-(r ** 2) / 110.0)
    intensity = np.clip(core + shell * 0.75 + halo * 0.35, 0, 1.0)
    alpha = np.clip(core + shell + halo * 0.6, 0, 1) * np.clip((15.5 - r) / 3.0, 0, 1)
    col = _ramp(intensity, palette)
    return _rgba_from(alpha, col)


def explosion(seed=7):
    """96x96 fireball: white-hot core, orange flame tongues, dark red smoke at the rim."""
    w = h = 96
    rng = np.random.default_rng(seed)
    dx, dy = _grid(w, h, 48, 48)
    r = np.sqrt(dx * dx + dy * dy) / 46.0
    ang = np.arctan2(dy, dx)
    # Irregular outline from a few random harmonics of the angle.
    lobes = np.full(ang.shape, 0.74, np.float32)
    for k, amp in ((3, 0.07), (5, 0.06), (8, 0.05), (13, 0.035)):
        lobes += amp * np.sin(ang * k + rng.random() * 6.283)
    n1 = fractal_noise(rng, w, h, 16, 5)
    n2 = fractal_noise(rng, w, h, 7, 4)
    edge = r / lobes + (n1 - 0.5) * 0.35
    heat = np.clip(1.0 - edge, 0, 1) ** 0.9 * (0.65 + 0.7 * n2)
    heat = np.clip(heat * 1.25, 0, 1)
    col = _ramp(heat, [(0, (0.22, 0.06, 0.05)), (0.1, (0.5, 0.1, 0.03)), (0.25, (0.9, 0.28, 0.04)),
                       (0.45, (1.0, 0.55, 0.08)), (0.7, (1.0, 0.85, 0.35)), (0.9, (1.0, 0.98, 0.8)),
                       (1.0, (1, 1, 1))])
    alpha = np.clip((1.0 - edge) * 5.0, 0, 1)
    smoke = np.clip((1.15 - edge) * 4, 0, 1) * 0.6 * (0.5 + n2)
    alpha = np.clip(np.maximum(alpha, smoke), 0, 1)
    return _rgba_from(alpha, col)


def spark(seed=11):
    w = h = 32
    dx, dy = _grid(w, h, 16, 16)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    rays = np.maximum(0, np.cos(ang * 4)) ** 12 * np.clip(1 - r / 15, 0, 1)
    rays2 = np.maximum(0, np.cos(ang * 4 + math.pi / 4)) ** 16 * np.clip(1 - r / 10, 0, 1) * 0.7
    core = np.exp(-(r ** 2) / 8.0)
    halo = np.exp(-(r ** 2) / 40.0) * 0.5
    inten = np.clip(core + rays + rays2 + halo * 0.5, 0, 1)
    col = _ramp(inten, [(0, (1.0, 0.35, 0.05)), (0.5, (1.0, 0.75, 0.25)), (1, (1, 1, 0.9))])
    alpha = np.clip(core + rays + rays2 + halo, 0, 1) * np.clip((15.5 - r) / 2, 0, 1)
    return _rgba_from(alpha, col)


def missile_icon():
    s = surface(32, 32)
    c = context(s)
    poly(c, [(16, 26), (13, 31), (19, 31)])
    c.set_source(linear(0, 26, 0, 31, [(0, rgb("#fff0a0")), (1, rgb("#ff5010", 0.0))]))
    c.fill()
    for sgn in (-1, 1):  # fins
        poly(c, [(16 + sgn * 3, 17), (16 + sgn * 8, 24), (16 + sgn * 8, 27), (16 + sgn * 3, 25)])
        c.set_source(linear(8, 0, 24, 0, [(0, rgb("#801010")), (0.5, rgb("#ff4a30")), (1, rgb("#801010"))]))
        c.fill_preserve()
        c.set_source_rgba(0.02, 0.02, 0.05, 1)
        c.set_line_width(1.0)
        c.stroke()
    c.move_to(16, 2)
    c.curve_to(20, 6, 19.5, 10, 19.5, 12)
    c.line_to(19.5, 26)
    c.line_to(12.5, 26)
    c.line_to(12.5, 12)
    c.curve_to(12.5, 10, 12, 6, 16, 2)
    c.close_path()
    c.set_source(linear(12, 0, 20, 0, [(0, rgb("#6d7688")), (0.35, rgb("#f4f8ff")), (1, rgb("#4a5264"))]))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.02, 0.05, 1)
    c.set_line_width(1.2)
    c.stroke()
    c.move_to(16, 2)
    c.curve_to(19, 5, 19.3, 7.5, 19.5, 9)
    c.line_to(12.5, 9)
    c.curve_to(12.7, 7.5, 13, 5, 16, 2)
    c.close_path()
    c.set_source_rgb(0.95, 0.25, 0.15)
    c.fill()
    lay = layer_from_surface(s)
    flame = np.zeros((32, 32), np.float32)
    flame[26:31, 14:18] = 1
    return add_glow(lay, flame, (1.0, 0.55, 0.1), 2.0, 0.9)


# ---- items -----------------------------------------------------------------------------------

def _capsule(c, colour, rim=(0.75, 0.8, 0.9)):
    """Round item shell (radius 27) filled with glassy colour."""
    c.arc(32, 32, 27, 0, 2 * math.pi)
    c.set_source(radial(32, 32, 2, 27, [(0, (*[min(1, v * 1.6 + 0.2) for v in colour], 0.95)),
                                         (0.65, (*colour, 0.9)),
                                         (1, (*[v * 0.35 for v in colour], 0.95))], fx=26, fy=24))
    c.fill()
    c.arc(32, 32, 27, 0, 2 * math.pi)
    c.set_source(linear(0, 5, 0, 59, [(0, (*rim, 1)), (0.5, (rim[0] * 0.4, rim[1] * 0.4, rim[2] * 0.5, 1)),
                                       (1, (*rim, 1))]))
    c.set_line_width(3.0)
    c.stroke()
    c.arc(32, 32, 29, 0, 2 * math.pi)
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
    from common import text_extents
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
RED_TEXT = [(0, rgb("#ffd0c0")), (0.5, rgb("#ff5030")), (1, rgb("#a01008"))]


def _star(c, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = rot + k * math.pi / points
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    poly(c, pts)


def _finish(s, glow_colour, strength=0.8):
    lay = layer_from_surface(s)
    return add_glow(lay, lay[..., 3], glow_colour, 2.5, strength)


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
    pts = [(32 + 29 * math.cos(a), 32 + 29 * math.sin(a)) for a in
           [math.pi / 6 + k * math.pi / 3 for k in range(6)]]
    poly(c, pts)
    c.set_source(radial(32, 32, 2, 29, [(0, rgb("#5a3a08")), (1, rgb("#1a0c02"))]))
    c.fill_preserve()
    c.set_source(linear(0, 3, 0, 61, [(0, rgb("#fff0b0")), (0.5, rgb("#d08a10")), (1, rgb("#ffe080"))]))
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


def _mine(c, base, spikes, spike_len, stops):
    """Spiked mine: reads as something to avoid."""
    pts = []
    for k in range(spikes * 2):
        r = 29 if k % 2 == 0 else 29 - spike_len
        a = -math.pi / 2 + k * math.pi / spikes
        pts.append((32 + math.cos(a) * r, 32 + math.sin(a) * r))
    poly(c, pts)
    c.set_source(radial(32, 32, 2, 29, stops, fx=27, fy=25))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.0, 0.0, 1)
    c.set_line_width(1.4)
    c.stroke()
    c.arc(32, 32, 17, 0, 2 * math.pi)
    c.set_source(radial(32, 32, 2, 17, [(0, (*[min(1, v * 1.4) for v in base], 1)),
                                         (1, (*[v * 0.35 for v in base], 1))], fx=28, fy=27))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.0, 0.0, 1)
    c.stroke()


def item_minus5():
    s = surface(64, 64)
    c = context(s)
    _mine(c, (0.75, 0.1, 0.06), 10, 9, [(0, rgb("#b0b4c0")), (0.6, rgb("#5a5e6a")), (1, rgb("#24262e"))])
    _label(c, "-5", 19, 32, 39, RED_TEXT, outline=(1, 0.95, 0.9, 1), lw=3.0)
    lay = layer_from_surface(s)
    return add_glow(lay, lay[..., 3], (1.0, 0.15, 0.05), 2.5, 0.8)


def item_minus10():
    s = surface(64, 64)
    c = context(s)
    _mine(c, (0.35, 0.5, 0.05), 8, 11, [(0, rgb("#6a7040")), (0.6, rgb("#2c3018")), (1, rgb("#0e1008"))])
    # Hazard ring.
    for k in range(12):
        a0 = k * math.pi / 6
        c.arc(32, 32, 19.5, a0, a0 + math.pi / 12)
        c.set_source_rgb(1.0, 0.85, 0.1)
        c.set_line_width(3)
        c.stroke()
    _label(c, "-10", 16, 32, 38, [(0, rgb("#f0ffb0")), (1, rgb("#8ad010"))], outline=(0.02, 0.03, 0.0, 1))
    lay = layer_from_surface(s)
    return add_glow(lay, lay[..., 3], (0.6, 1.0, 0.1), 3.0, 0.7)


def item_reflector():
    s = surface(64, 64)
    c = context(s)
    _capsule(c, (0.6, 0.32, 0.02), rim=(1.0, 0.8, 0.4))
    # Mirror plate.
    c.save()
    c.translate(32, 42)
    c.scale(17, 5)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source(linear(15, 0, 49, 0, [(0, rgb("#b06a10")), (0.5, rgb("#fff4c8")), (1, rgb("#b06a10"))]))
    c.fill()
    # Incoming and bounced arrow.
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    for lw, col in ((5.5, (0.1, 0.04, 0.0, 1)), (2.8, (1, 1, 1, 1))):
        c.move_to(20, 14)
        c.line_to(32, 37)
        c.line_to(44, 14)
        c.set_source_rgba(*col)
        c.set_line_width(lw)
        c.stroke()
        poly(c, [(44, 12), (46.5, 21), (39, 17)])
        c.set_line_width(lw - 1)
        c.stroke_preserve()
        c.fill()
    _gloss(c)
    return _finish(s, (1.0, 0.65, 0.1))


def bubble(rim, inner, seed, hexes=False):
    """64x80 translucent bubble around the ship."""
    w, h = 64, 80
    dx, dy = _grid(w, h, 32, 40)
    d = np.sqrt((dx / 31.0) ** 2 + (dy / 39.0) ** 2)
    shell = np.clip((d - 0.55) / 0.45, 0, 1) ** 2.2
    edge = np.clip((1.0 - d) * 30, 0, 1)
    alpha = np.clip(0.06 + shell * 0.7, 0, 1) * edge
    col = np.zeros((h, w, 3), np.float32)
    for i in range(3):
        col[..., i] = inner[i] * (1 - shell) + rim[i] * shell
    if hexes:
        # Faint hexagonal cells on the shield.
        x, y = dx / 6.0, dy / 6.0
        q = np.abs(np.sin(x * math.pi + np.floor(y) * math.pi / 2)) * np.abs(np.sin(y * math.pi))
        cells = (q < 0.12).astype(np.float32) * 0.22
        alpha = np.clip(alpha + cells * edge * (d < 0.98), 0, 1)
    lay = _rgba_from(alpha, col)
    # Specular highlight at the upper left.
    hl = np.exp(-(((dx + 12) / 9) ** 2 + ((dy + 22) / 6) ** 2)) * 0.6 * edge
    lay = over(_rgba_from(hl, np.array((1.0, 1.0, 1.0))), lay)
    ring = np.clip(1 - np.abs(d - 0.965) * 25, 0, 1) * 0.9
    lay = over(_rgba_from(ring, np.array(rim)), lay)
    return lay


def shield_bubble():
    return bubble((0.3, 0.85, 1.0), (0.1, 0.4, 0.9), 3, hexes=True)


def reflector_bubble():
    lay = bubble((1.0, 0.72, 0.15), (0.9, 0.45, 0.05), 4)
    # Diagonal mirror sheen bands.
    w, h = 64, 80
    dx, dy = _grid(w, h, 32, 40)
    d = np.sqrt((dx / 31.0) ** 2 + (dy / 39.0) ** 2)
    band = (np.abs(((dx + dy * 0.6) % 22) - 11) < 1.6) * (d < 0.95) * (d > 0.6) * 0.35
    return over(_rgba_from(band.astype(np.float32), np.array((1.0, 0.95, 0.7))), lay)
