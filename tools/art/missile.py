"""The player's missile (shot picture 7) and its stock icon: one rocket on a flame of two lengths."""
import numpy as np

from common import context, layer_from_surface, linear, over, poly, rgb, surface
from soft_alpha import grid, ramp, rgba_from, window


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
    dx, dy = grid(32, 32, cx, top)
    u = np.clip(dy / length, 0, 1)
    hw = width * (1 - u) ** 0.7 * (dy > -0.5)
    body = np.clip((hw - np.abs(dx)) * 1.5 + 0.5, 0, 1) * (dy > -0.5) * (dy < length)
    body *= np.clip((1 - u) * 1.6, 0, 1) * strength
    heat = np.clip(1 - u * 1.2 - np.abs(dx) / np.maximum(hw, 0.5) * 0.4, 0, 1)
    col = ramp(heat, [(0, (0.8, 0.12, 0.03)), (0.4, (1.0, 0.5, 0.08)), (0.75, (1.0, 0.9, 0.5)), (1, (1, 1, 0.95))])
    r = np.sqrt(dx * dx + (dy - length * 0.3) ** 2)
    halo = (1 - np.clip(r / (length * 0.75 + 2.5), 0, 1)) ** 2 * 0.75 * strength
    lay = rgba_from(halo, np.broadcast_to(np.array((1.0, 0.45, 0.08), np.float32), col.shape))
    return over(rgba_from(np.clip(body, 0, 1), col), lay)


def _rocket_picture(nose, length, half, flame_len, flame_w, strength):
    s = surface(32, 32)
    c = context(s)
    nozzle = _rocket(c, 16, nose, length, half)
    dx, dy = grid(32, 32, 16, 16)
    flame = _flame(nozzle - 0.5, 16, flame_len, flame_w, strength)
    flame *= window(np.sqrt(dx * dx + dy * dy), 15.4, 2.5)[..., None]
    return over(layer_from_surface(s), flame)


def missile_icon():
    """The stock icon: the rocket at rest, a short flame."""
    return _rocket_picture(2.2, 20.5, 3.6, 6.5, 2.4, 0.9)


def missile():
    """The missile in flight: the same rocket, smaller, on a long bright flame."""
    return _rocket_picture(2.2, 16.5, 3.1, 11.5, 2.8, 1.0)
