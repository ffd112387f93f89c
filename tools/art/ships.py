"""Keyed ship sprites: the player's ship and side cannon, seven enemies, the boss, hit boxes.

All are drawn with anti-aliasing onto transparency and then flattened against a dark colour with a
hard 50 % alpha cut, so their edges never mix with the magenta key.
"""
import math

import cairo

from common import context, layer_from_surface, linear, mirror_poly, poly, radial, rgb, surface

OUTLINE = rgb("#05070c")
_scale = 1


def _canvas(w, h):
    s = surface(w * _scale, h * _scale)
    c = context(s)
    c.scale(_scale, _scale)
    return s, c


def scaled(draw, factor):
    """Renders one of the sprite functions at a larger size (for the splash and the icon)."""
    global _scale
    _scale = factor
    try:
        return draw()
    finally:
        _scale = 1


def _mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3)) + (1.0,)


def metal(x0, x1, base, light=0.55, dark=0.3):
    """Horizontal metal shading across [x0, x1]: dark rim, bright highlight left of centre."""
    hi = _mix(base, (1, 1, 1), light)
    lo = tuple(c * dark for c in base[:3]) + (1.0,)
    return linear(x0, 0, x1, 0, [(0, lo), (0.28, hi), (0.5, base), (0.78, _mix(base, (0, 0, 0), 0.45)),
                                 (1, lo)])


def vmetal(y0, y1, base):
    hi = _mix(base, (1, 1, 1), 0.45)
    lo = tuple(c * 0.3 for c in base[:3]) + (1.0,)
    return linear(0, y0, 0, y1, [(0, hi), (0.45, base), (1, lo)])


def fill_outlined(c, source, width=1.4):
    c.set_source(source)
    c.fill_preserve()
    c.set_source_rgba(*OUTLINE)
    c.set_line_width(width)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()


def glow_dot(c, x, y, r, colour, core=(1, 1, 1)):
    c.arc(x, y, r, 0, 2 * math.pi)
    c.set_source(radial(x, y, 0, r, [(0, (*core, 1)), (0.45, (*colour[:3], 1)),
                                      (1, tuple(v * 0.45 for v in colour[:3]) + (1,))]))
    c.fill()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(rx, ry)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def lines(c, segs, colour, width=1.0):
    for (x0, y0, x1, y1) in segs:
        c.move_to(x0, y0)
        c.line_to(x1, y1)
    c.set_source_rgba(*colour)
    c.set_line_width(width)
    c.stroke()


# ---- player --------------------------------------------------------------------------------

HULL = rgb("#b9c6d8")
HULL_DARK = rgb("#5d6e88")
ACCENT = rgb("#2aa8ff")
FLAME_OUT = rgb("#ff6a10")
FLAME_IN = rgb("#fff3b0")


def ship_body():
    s, c = _canvas(50, 75)
    cx = 25
    # Exhaust flames (solid shapes, so they key cleanly).
    for ex in (20.5, 29.5):
        poly(c, [(ex - 3, 66), (ex + 3, 66), (ex, 75)])
        c.set_source(linear(0, 66, 0, 75, [(0, FLAME_IN), (0.5, FLAME_OUT), (1, rgb("#b02a00"))]))
        c.fill()
    # Swept wings.
    mirror_poly(c, [(17, 30), (6, 46), (1, 58), (2, 64), (9, 64), (17, 60)], cx)
    fill_outlined(c, metal(0, 50, HULL_DARK))
    # Wing stripes.
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 8, 44), (cx + sgn * 19, 54), (cx + sgn * 20, 59), (cx + sgn * 8, 50)])
        c.set_source_rgba(*ACCENT)
        c.fill()
    # Wingtip fins with running lights.
    for fx in (1.5, 44.5):
        c.rectangle(fx, 50, 4, 14)
        fill_outlined(c, vmetal(50, 64, HULL), 1.0)
    glow_dot(c, 3.5, 51.5, 1.8, rgb("#ff4030"))
    glow_dot(c, 46.5, 51.5, 1.8, rgb("#30ff70"))
    # Fuselage.
    mirror_poly(c, [(25, 1), (21.5, 12), (19, 28), (17.5, 46), (16.5, 62), (18, 68)], cx)
    fill_outlined(c, metal(16, 34, HULL))
    # Engine block and nozzles.
    c.rectangle(17, 58, 16, 9)
    fill_outlined(c, vmetal(58, 67, HULL_DARK), 1.0)
    for ex in (20.5, 29.5):
        c.rectangle(ex - 2.5, 63, 5, 4)
        c.set_source_rgb(0.08, 0.09, 0.12)
        c.fill()
    # Nose stripe and canopy.
    poly(c, [(25, 4), (23.5, 10), (26.5, 10)])
    c.set_source_rgba(*ACCENT)
    c.fill()
    ellipse(c, cx, 23, 3.6, 8)
    c.set_source(linear(21, 15, 29, 31, [(0, rgb("#e8ffff")), (0.35, rgb("#4fd0ff")),
                                         (1, rgb("#0a2a66"))]))
    c.fill_preserve()
    c.set_source_rgba(*OUTLINE)
    c.set_line_width(1.0)
    c.stroke()
    lines(c, [(21, 36, 21, 56), (29, 36, 29, 56)], (0.25, 0.3, 0.4, 1), 0.8)
    glow_dot(c, cx, 42, 2.2, rgb("#2ad0ff"))
    return layer_from_surface(s)


def side_cannon():
    s, c = _canvas(16, 16)
    c.rectangle(6, 0.5, 4, 10)
    fill_outlined(c, metal(6, 10, HULL), 1.0)
    c.rectangle(5.5, 0.5, 5, 2)
    c.set_source_rgb(*ACCENT[:3])
    c.fill()
    poly(c, [(3, 8), (13, 8), (14, 13), (12, 15.5), (4, 15.5), (2, 13)])
    fill_outlined(c, metal(2, 14, HULL_DARK), 1.0)
    glow_dot(c, 8, 11.5, 1.6, ACCENT)
    return layer_from_surface(s)


# ---- enemies (all point down) ------------------------------------------------------------------

def enemy_dart():
    """Picture 3 (50x72): the fast red scout that opens every game."""
    base, glow = rgb("#8a1c24"), rgb("#ff3b30")
    s, c = _canvas(50, 72)
    cx = 25
    mirror_poly(c, [(14, 6), (2, 1), (1, 12), (9, 22), (17, 36)], cx)  # forward-swept wings
    fill_outlined(c, metal(0, 50, rgb("#6a7386")))
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 9, 10), (cx + sgn * 21, 5), (cx + sgn * 22, 9), (cx + sgn * 10, 16)])
        c.set_source_rgba(*base)
        c.fill()
    mirror_poly(c, [(21, 2), (18, 14), (17, 34), (20, 54), (25, 71)], cx)
    fill_outlined(c, metal(17, 33, rgb("#9aa3b5")))
    poly(c, [(cx, 46), (cx - 3, 56), (cx, 66), (cx + 3, 56)])
    c.set_source_rgba(*base)
    c.fill()
    ellipse(c, cx, 40, 3.5, 6)
    c.set_source(radial(cx, 40, 0, 6, [(0, rgb("#fff0d0")), (0.35, glow), (1, rgb("#5a0808"))]))
    c.fill()
    for ex in (20, 30):
        c.rectangle(ex - 2, 0.5, 4, 5)
        c.set_source(linear(0, 0, 0, 5, [(0, rgb("#ffd070")), (1, rgb("#ff5010"))]))
        c.fill()
    return layer_from_surface(s)


def enemy_crab():
    """Picture 5: green claw ship."""
    base, glow = rgb("#2f7d2a"), rgb("#7dff4a")
    s, c = _canvas(50, 75)
    cx = 25
    for sgn in (-1, 1):  # claws
        pts = [(cx + sgn * 12, 30), (cx + sgn * 22, 40), (cx + sgn * 21, 62), (cx + sgn * 14, 74),
               (cx + sgn * 12, 66), (cx + sgn * 15, 56), (cx + sgn * 12, 44)]
        poly(c, pts)
        fill_outlined(c, metal(0, 50, rgb("#7f8a70")))
        poly(c, [(cx + sgn * 19, 44), (cx + sgn * 20, 58), (cx + sgn * 17, 55)])
        c.set_source_rgba(*glow)
        c.fill()
    ellipse(c, cx, 28, 17, 20)
    fill_outlined(c, metal(8, 42, base, 0.45))
    ellipse(c, cx, 26, 10, 12)
    fill_outlined(c, metal(15, 35, rgb("#9aa88e")), 1.0)
    mirror_poly(c, [(22, 40), (20, 52), (25, 60)], cx)
    fill_outlined(c, metal(20, 30, rgb("#8c9680")), 1.0)
    for (x, y) in ((20, 24), (30, 24)):
        glow_dot(c, x, y, 3.0, glow)
    glow_dot(c, cx, 50, 2.0, glow)
    lines(c, [(10, 18, 14, 22), (40, 18, 36, 22), (cx, 8, cx, 13)], (0.05, 0.1, 0.05, 1), 1.0)
    return layer_from_surface(s)


def enemy_ring():
    """Picture 6: orange ring interceptor with a reactor core."""
    base, glow = rgb("#b8560e"), rgb("#ffa020")
    s, c = _canvas(50, 75)
    cx, cy = 25, 32
    for sgn in (-1, 0, 1):  # three prongs
        x = cx + sgn * 13
        poly(c, [(x - 3.5, 40), (x + 3.5, 40), (x + 2, 66 - abs(sgn) * 6), (x, 73 - abs(sgn) * 6),
                 (x - 2, 66 - abs(sgn) * 6)])
        fill_outlined(c, metal(x - 4, x + 4, rgb("#a0a8b8")), 1.0)
    c.arc(cx, cy, 23, 0, 2 * math.pi)
    fill_outlined(c, metal(2, 48, base))
    c.arc(cx, cy, 15, 0, 2 * math.pi)
    fill_outlined(c, metal(10, 40, rgb("#4a4f5c")), 1.0)
    c.arc(cx, cy, 10, 0, 2 * math.pi)
    c.set_source(radial(cx, cy, 0, 10, [(0, rgb("#fffbe0")), (0.35, glow), (0.8, rgb("#a02a00")),
                                         (1, rgb("#301004"))]))
    c.fill()
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        c.move_to(cx + math.cos(a) * 16.5, cy + math.sin(a) * 16.5)
        c.line_to(cx + math.cos(a) * 22, cy + math.sin(a) * 22)
    c.set_source_rgba(0.12, 0.05, 0.0, 1)
    c.set_line_width(1.6)
    c.stroke()
    for k in range(4):
        a = k * math.pi / 2
        glow_dot(c, cx + math.cos(a) * 19.5, cy + math.sin(a) * 19.5, 1.6, rgb("#ffe080"))
    return layer_from_surface(s)


def enemy_manta():
    """Picture 4: broad teal manta."""
    base, glow = rgb("#16707a"), rgb("#3ff4e8")
    s, c = _canvas(50, 75)
    cx = 25
    mirror_poly(c, [(25, 1), (21, 14), (6, 30), (1, 44), (4, 52), (13, 48), (19, 56), (22, 68), (25, 74)], cx)
    fill_outlined(c, metal(0, 50, base, 0.4))
    mirror_poly(c, [(25, 8), (21, 22), (19, 42), (21, 60), (25, 70)], cx)
    fill_outlined(c, metal(18, 32, rgb("#9fb0b4")), 1.0)
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 7, 32), (cx + sgn * 20, 40), (cx + sgn * 20, 43), (cx + sgn * 7, 36)])
        c.set_source_rgba(*glow)
        c.fill()
        glow_dot(c, cx + sgn * 12, 48, 2.0, glow)
    ellipse(c, cx, 52, 3, 7)
    c.set_source(radial(cx, 52, 0, 7, [(0, rgb("#e8fffd")), (0.4, glow), (1, rgb("#063a40"))]))
    c.fill()
    lines(c, [(cx, 12, cx, 28)], (0.03, 0.12, 0.14, 1), 1.0)
    return layer_from_surface(s)


def enemy_gunship():
    """Picture 2: heavy yellow gunship with two wing cannons."""
    base, glow = rgb("#b08a10"), rgb("#ffd23a")
    s, c = _canvas(50, 75)
    cx = 25
    for gx in (8, 42):  # cannons under the wings
        c.rectangle(gx - 2.5, 30, 5, 40)
        fill_outlined(c, metal(gx - 3, gx + 3, rgb("#9aa3b5")), 1.0)
        c.rectangle(gx - 3.5, 66, 7, 7)
        fill_outlined(c, metal(gx - 4, gx + 4, rgb("#4a5262")), 1.0)
        glow_dot(c, gx, 71, 1.6, rgb("#ff8020"))
    mirror_poly(c, [(19, 8), (6, 12), (1, 22), (1, 36), (6, 42), (15, 40), (19, 34)], cx)
    fill_outlined(c, metal(0, 50, rgb("#687186"), 0.45))
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 8, 16), (cx + sgn * 20, 16), (cx + sgn * 23, 22), (cx + sgn * 23, 32),
                 (cx + sgn * 8, 30)])
        fill_outlined(c, vmetal(16, 32, base), 1.0)
        for y in (20, 25):
            c.rectangle(cx + sgn * 21 - (3 if sgn > 0 else 0), y, 3, 2)
            c.set_source_rgba(0.15, 0.1, 0.0, 1)
            c.fill()
    mirror_poly(c, [(20, 1), (16, 8), (15, 34), (18, 52), (21, 64), (25, 70)], cx)
    fill_outlined(c, metal(14, 36, rgb("#a7afc0"), 0.5))
    mirror_poly(c, [(22, 12), (20, 20), (20, 38), (25, 48)], cx)
    fill_outlined(c, metal(19, 31, base), 1.0)
    ellipse(c, cx, 54, 3, 6)
    c.set_source(radial(cx, 54, 0, 6, [(0, rgb("#fffbe0")), (0.4, glow), (1, rgb("#5a3a00"))]))
    c.fill()
    lines(c, [(cx, 22, cx, 40)], (0.2, 0.12, 0.0, 1), 1.0)
    for ex in (20, 30):
        c.rectangle(ex - 2.5, 0.5, 5, 4)
        c.set_source(linear(0, 0, 0, 4, [(0, rgb("#ffe7a0")), (1, rgb("#ff7a10"))]))
        c.fill()
    return layer_from_surface(s)


def enemy_destroyer():
    """Picture 1: the heaviest ordinary enemy, a blue-violet trident."""
    base, glow = rgb("#3b3a9a"), rgb("#7a8cff")
    s, c = _canvas(50, 75)
    cx = 25
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 8, 20), (cx + sgn * 24, 26), (cx + sgn * 24, 52), (cx + sgn * 20, 66),
                 (cx + sgn * 17, 58), (cx + sgn * 13, 44)])
        fill_outlined(c, metal(0, 50, rgb("#737a92")))
        poly(c, [(cx + sgn * 20, 30), (cx + sgn * 22, 30), (cx + sgn * 22, 50), (cx + sgn * 20, 50)])
        c.set_source_rgba(*glow)
        c.fill()
    mirror_poly(c, [(18, 2), (14, 12), (13, 40), (17, 62), (25, 74)], cx)
    fill_outlined(c, metal(12, 38, base, 0.45))
    mirror_poly(c, [(21, 8), (19, 20), (19, 40), (25, 52)], cx)
    fill_outlined(c, metal(18, 32, rgb("#a6acc4")), 1.0)
    c.arc(cx, 30, 5.5, 0, 2 * math.pi)
    c.set_source(radial(cx, 30, 0, 5.5, [(0, rgb("#ffffff")), (0.4, glow), (1, rgb("#14145a"))]))
    c.fill()
    glow_dot(c, cx, 62, 2.0, rgb("#ff5040"))
    for ex in (19, 25, 31):
        c.rectangle(ex - 2, 0.5, 4, 3.5)
        c.set_source(linear(0, 0, 0, 4, [(0, rgb("#e0e8ff")), (1, rgb("#6a7aff"))]))
        c.fill()
    lines(c, [(cx - 9, 14, cx - 9, 56), (cx + 9, 14, cx + 9, 56)], (0.06, 0.06, 0.16, 1), 1.0)
    return layer_from_surface(s)


def enemy_visitor():
    """Picture 7 (48x64): the unarmed alien visitor, an organic pod with a bright eye."""
    base, glow = rgb("#2d5a16"), rgb("#c8ff3a")
    s, c = _canvas(48, 64)
    cx = 24
    for sgn in (-1, 1):  # fins
        c.move_to(cx + sgn * 10, 14)
        c.curve_to(cx + sgn * 26, 18, cx + sgn * 24, 40, cx + sgn * 22, 52)
        c.curve_to(cx + sgn * 18, 44, cx + sgn * 14, 38, cx + sgn * 10, 36)
        c.close_path()
        fill_outlined(c, metal(0, 48, rgb("#4f6e3a"), 0.35))
    ellipse(c, cx, 30, 13, 28)
    fill_outlined(c, metal(10, 38, base, 0.4))
    for y in (14, 24, 36, 46):
        ellipse(c, cx, y, 10, 2)
        c.set_source_rgba(0.06, 0.14, 0.03, 1)
        c.fill()
    ellipse(c, cx, 31, 7, 9)
    c.set_source(radial(cx, 31, 0, 9, [(0, rgb("#ffffff")), (0.3, glow), (0.8, rgb("#3a7a08")),
                                        (1, rgb("#0c2004"))]))
    c.fill()
    ellipse(c, cx, 31, 1.6, 5)
    c.set_source_rgb(0.05, 0.08, 0.02)
    c.fill()
    glow_dot(c, cx, 58, 2.0, glow)
    return layer_from_surface(s)


def boss():
    """Picture 0 (150x150): the mothership."""
    s, c = _canvas(150, 150)
    cx = 75
    armour = rgb("#545c70")
    red = rgb("#ff3020")
    # Side cannons.
    for sgn in (-1, 1):
        x = cx + sgn * 52
        c.rectangle(x - 4, 60, 8, 74)
        fill_outlined(c, metal(x - 4, x + 4, rgb("#9aa2b4")), 1.2)
        c.rectangle(x - 6, 126, 12, 10)
        fill_outlined(c, metal(x - 6, x + 6, rgb("#40485a")), 1.2)
        glow_dot(c, x, 140, 3.0, red)
    # Mandibles reaching forward (down) beside the hull.
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 22, 96), (cx + sgn * 36, 104), (cx + sgn * 34, 128), (cx + sgn * 26, 146),
                 (cx + sgn * 24, 128), (cx + sgn * 18, 112)])
        fill_outlined(c, metal(cx + min(sgn * 18, sgn * 36), cx + max(sgn * 18, sgn * 36), rgb("#6c7488")), 1.4)
        glow_dot(c, cx + sgn * 27, 124, 2.0, red)
    # Great wings.
    mirror_poly(c, [(60, 8), (20, 18), (2, 40), (1, 84), (4, 112), (12, 100), (30, 96), (44, 110), (58, 118)], cx)
    fill_outlined(c, metal(0, 150, armour, 0.45), 1.8)
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 28, 30), (cx + sgn * 66, 42), (cx + sgn * 70, 78), (cx + sgn * 58, 90),
                 (cx + sgn * 34, 78)])
        fill_outlined(c, metal(0, 150, rgb("#343a4a"), 0.35), 1.2)
        for k in range(4):
            y = 46 + k * 9
            c.move_to(cx + sgn * 38, y)
            c.line_to(cx + sgn * 64, y + 4)
        c.set_source_rgba(*red)
        c.set_line_width(2.0)
        c.stroke()
    # Armoured hull.
    mirror_poly(c, [(62, 2), (50, 14), (44, 40), (44, 96), (54, 126), (66, 142), (75, 148)], cx)
    fill_outlined(c, metal(44, 106, rgb("#8088a0"), 0.5), 1.8)
    mirror_poly(c, [(68, 10), (58, 24), (56, 60), (62, 96), (75, 116)], cx)
    fill_outlined(c, metal(56, 94, rgb("#2c3242"), 0.4), 1.2)
    for sgn in (-1, 1):
        c.move_to(cx + sgn * 15, 30)
        c.line_to(cx + sgn * 16, 48)
        c.move_to(cx + sgn * 15, 76)
        c.line_to(cx + sgn * 10, 100)
    c.set_source_rgba(*red)
    c.set_line_width(1.5)
    c.stroke()
    # Reactor core.
    c.arc(cx, 62, 14, 0, 2 * math.pi)
    fill_outlined(c, metal(60, 90, rgb("#20242e")), 1.4)
    c.arc(cx, 62, 10, 0, 2 * math.pi)
    c.set_source(radial(cx, 62, 0, 10, [(0, rgb("#fffbe8")), (0.3, rgb("#ffb040")), (0.6, red),
                                         (1, rgb("#400404"))]))
    c.fill()
    # Bridge lights and vents.
    for y in (24, 32, 40):
        c.rectangle(cx - 8, y, 16, 3)
        c.set_source_rgba(0.05, 0.06, 0.09, 1)
        c.fill()
    for sgn in (-1, 1):
        for k in range(3):
            glow_dot(c, cx + sgn * 9, 84 + k * 10, 2.0, rgb("#ffb030"))
        glow_dot(c, cx + sgn * 60, 88, 2.2, red)
    poly(c, [(cx, 100), (cx - 5, 112), (cx, 128), (cx + 5, 112)])
    c.set_source_rgba(*red)
    c.fill()
    for ex in (60, 75, 90):
        c.rectangle(ex - 4, 1, 8, 5)
        c.set_source(linear(0, 0, 0, 6, [(0, rgb("#ffe7a0")), (1, rgb("#ff5010"))]))
        c.fill()
    return layer_from_surface(s)


def hit_disc(size, radius, colour=(1, 1, 1)):
    s = surface(size, size)
    c = context(s)
    c.arc(size / 2, size / 2, radius, 0, 2 * math.pi)
    c.set_source_rgb(*colour)
    c.fill()
    return layer_from_surface(s)
