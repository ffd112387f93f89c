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


def _window(dist, radius, soft=1.5):
    """1 inside radius - soft, falling smoothly to 0 at radius: keeps a glow round and whole."""
    u = np.clip((radius - dist) / soft, 0, 1)
    return u * u * (3 - 2 * u)


def comet(half_width, tip, head, end, core, mid, outer, glow_strength, glow_radius):
    """16x16 shot flying up: a pointed white-hot head with a round glow and a tail that narrows
    and fades behind it, so the same picture turned half a turn plainly flies the other way."""
    w = h = 16
    dx, dy = _grid(w, h, 8, 0)
    y = dy
    ax = np.abs(dx)
    # Half width along the shot: a pointed nose up to the head, then a tapering tail.
    nose = np.clip((y - tip) / (head - tip), 0, 1) ** 0.75
    tail_u = np.clip((y - head) / (end - head), 0, 1)
    hw = np.where(y < head, half_width * nose, half_width * (1 - tail_u) ** 0.9)
    hw = np.where(y < tip, 0.0, hw)
    body = np.clip((hw - ax) * 1.6 + 0.5, 0, 1) * (hw > 0.05)
    # Brightness: full at the head, fading down the tail.
    fade = np.where(y < head, 1.0, (1 - tail_u) ** 1.4)
    body = body * np.clip(fade * 1.3, 0, 1)
    # Colour from the axis outwards and from the head down the tail.
    across = np.clip(ax / np.maximum(hw, 0.3), 0, 1.5)
    heat = np.clip(1.0 - 0.55 * across - 0.75 * tail_u, 0, 1)
    col = _ramp(heat, [(0, outer), (0.35, mid), (0.7, core), (1, core)])
    # Round glow about the head, ending inside the cell; a faint one along the tail.
    rh = np.sqrt(dx * dx + (y - head) ** 2)
    halo = (1 - np.clip(rh / glow_radius, 0, 1)) ** 2 * glow_strength
    trail = (np.clip(1 - ax / (hw + 2.2), 0, 1) * (1 - tail_u) ** 2 * (y > head) * 0.45 * glow_strength)
    glow = np.maximum(halo, trail)
    glow_col = np.broadcast_to(np.array(mid, np.float32), col.shape)
    lay = _rgba_from(np.clip(glow, 0, 1), glow_col)
    lay = over(_rgba_from(np.clip(body, 0, 1), col), lay)
    r = np.sqrt(dx * dx + (y - 8) ** 2)
    return lay * _window(r, 7.9, 1.2)[..., None]


def plasma_mine(core, hot, rim, glow, seed=1, spikes=8):
    """16x16 boss shot: a big spiked plasma ball with a dark rim, the largest thing that falls."""
    w = h = 16
    dx, dy = _grid(w, h, 8, 8)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    reach = 4.3 + 2.5 * np.maximum(0, np.cos(ang * spikes / 2)) ** 4 \
        + 0.8 * np.maximum(0, np.cos(ang * spikes / 2 + math.pi / 2)) ** 6
    body = np.clip((reach - r) * 1.4 + 0.5, 0, 1)
    t = np.clip(r / reach, 0, 1)
    col = _ramp(1 - t, [(0, (rim[0] * 0.35, rim[1] * 0.35, rim[2] * 0.35)), (0.18, rim), (0.5, hot),
                        (0.8, core), (1, (1, 1, 1))])
    halo = (1 - np.clip(r / 7.6, 0, 1)) ** 1.6 * 0.85
    lay = _rgba_from(halo, np.broadcast_to(np.array(glow, np.float32), col.shape))
    lay = over(_rgba_from(body, col), lay)
    return lay * _window(r, 7.9, 1.2)[..., None]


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


def _rocket(c, cx, nose, length, half):
    """Rocket body pointing up: red nose cone, steel body, two red fins, dark outline."""
    base = nose + length
    for sgn in (-1, 1):  # fins
        poly(c, [(cx + sgn * half * 0.8, base - length * 0.42), (cx + sgn * half * 2.3, base - length * 0.08),
                 (cx + sgn * half * 2.3, base + length * 0.06), (cx + sgn * half * 0.8, base - length * 0.02)])
        c.set_source(linear(cx - half * 2.3, 0, cx + half * 2.3, 0,
                            [(0, rgb("#801010")), (0.5, rgb("#ff4a30")), (1, rgb("#801010"))]))
        c.fill_preserve()
        c.set_source_rgba(0.02, 0.02, 0.05, 1)
        c.set_line_width(1.0)
        c.stroke()
    shoulder = nose + length * 0.42
    c.move_to(cx, nose)
    c.curve_to(cx + half * 1.1, nose + length * 0.17, cx + half, shoulder - length * 0.08, cx + half, shoulder)
    c.line_to(cx + half, base)
    c.line_to(cx - half, base)
    c.line_to(cx - half, shoulder)
    c.curve_to(cx - half, shoulder - length * 0.08, cx - half * 1.1, nose + length * 0.17, cx, nose)
    c.close_path()
    c.set_source(linear(cx - half, 0, cx + half, 0, [(0, rgb("#6d7688")), (0.35, rgb("#f4f8ff")), (1, rgb("#4a5264"))]))
    c.fill_preserve()
    c.set_source_rgba(0.02, 0.02, 0.05, 1)
    c.set_line_width(1.2)
    c.stroke()
    # Nose cone.
    cone = nose + length * 0.3
    c.move_to(cx, nose)
    c.curve_to(cx + half * 0.95, nose + length * 0.14, cx + half * 0.98, cone - length * 0.06, cx + half, cone)
    c.line_to(cx - half, cone)
    c.curve_to(cx - half * 0.98, cone - length * 0.06, cx - half * 0.95, nose + length * 0.14, cx, nose)
    c.close_path()
    c.set_source(linear(cx - half, 0, cx + half, 0, [(0, rgb("#a01808")), (0.4, rgb("#ff6a48")), (1, rgb("#801008"))]))
    c.fill()
    # Nozzle.
    c.rectangle(cx - half * 0.6, base, half * 1.2, 1.6)
    c.set_source_rgb(0.18, 0.19, 0.24)
    c.fill()
    return base + 1.6


def _flame(top, cx, length, width, strength):
    """Exhaust flame below a nozzle as a premultiplied layer: white-hot at the nozzle, orange, then
    fading red; its glow stays round and ends inside the 32x32 cell."""
    dx, dy = _grid(32, 32, cx, top)
    u = np.clip(dy / length, 0, 1)
    hw = width * (1 - u) ** 0.7 * (dy > -0.5)
    body = np.clip((hw - np.abs(dx)) * 1.5 + 0.5, 0, 1) * (dy > -0.5) * (dy < length)
    body *= np.clip((1 - u) * 1.6, 0, 1) * strength
    heat = np.clip(1 - u * 1.2 - np.abs(dx) / np.maximum(hw, 0.5) * 0.4, 0, 1)
    col = _ramp(heat, [(0, (0.8, 0.12, 0.03)), (0.4, (1.0, 0.5, 0.08)), (0.75, (1.0, 0.9, 0.5)), (1, (1, 1, 0.95))])
    r = np.sqrt(dx * dx + (dy - length * 0.3) ** 2)
    halo = (1 - np.clip(r / (length * 0.75 + 2.5), 0, 1)) ** 2 * 0.75 * strength
    lay = _rgba_from(halo, np.broadcast_to(np.array((1.0, 0.45, 0.08), np.float32), col.shape))
    return over(_rgba_from(np.clip(body, 0, 1), col), lay)


def _rocket_picture(nose, length, half, flame_len, flame_w, strength):
    s = surface(32, 32)
    c = context(s)
    nozzle = _rocket(c, 16, nose, length, half)
    dx, dy = _grid(32, 32, 16, 16)
    flame = _flame(nozzle - 0.5, 16, flame_len, flame_w, strength)
    flame *= _window(np.sqrt(dx * dx + dy * dy), 15.4, 2.5)[..., None]
    return over(layer_from_surface(s), flame)


def missile_icon():
    """The stock icon: the rocket at rest, a short flame."""
    return _rocket_picture(2.2, 20.5, 3.6, 6.5, 2.4, 0.9)


def missile():
    """The missile in flight: the same rocket, smaller, on a long bright flame."""
    return _rocket_picture(2.2, 16.5, 3.1, 11.5, 2.8, 1.0)


# ---- items -----------------------------------------------------------------------------------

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


def _finish(s, glow_colour, strength=0.8, radius=2.2):
    """Adds the item's glow and fades it out round before the 64x64 cell's edge."""
    lay = layer_from_surface(s)
    lay = add_glow(lay, lay[..., 3], glow_colour, radius, strength)
    dx, dy = _grid(64, 64, 32, 32)
    return lay * _window(np.sqrt(dx * dx + dy * dy), 31.8, 3.2)[..., None]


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
