"""The enemies' shot pictures: what an enemy fires is drawn with a silhouette of its own and a
blackened rim, so that it reads as hostile at phone size (about half the picture's size), where
a player's shot and an enemy's of the same kind are a few pixels and their direction is lost.
Each keeps the hue of the player's shot of its kind (its strength), never only the colour."""
import math

import numpy as np

from common import context, layer_from_surface, linear, over, poly, radial, surface
from soft_alpha import grid, ramp, rgba_from, window

# The hostile rim: nearly black with a trace of red, as the penalty items' spikes.
RIM = (0.09, 0.01, 0.02)


def _glow(w, h, cx, cy, radius, strength, colour):
    dx, dy = grid(w, h, cx, cy)
    r = np.sqrt(dx * dx + dy * dy)
    halo = (1 - np.clip(r / radius, 0, 1)) ** 2 * strength
    return rgba_from(halo, np.broadcast_to(np.array(colour, np.float32), (h, w, 3)))


def _in_cell(lay):
    """Fades everything out round before the cell's edge, so no cut glow shows."""
    h, w = lay.shape[:2]
    dx, dy = grid(w, h, w / 2, h / 2)
    return lay * window(np.sqrt(dx * dx + dy * dy), w / 2 - 0.1, w / 12)[..., None]


def ring(radius, core, mid, outer, centre_y=6.9, thick=1.3):
    """16x16 enemy volley shot, drawn flying up as the player's comets are (the game turns it): a
    hollow ring with a black hole and a black rim, hottest on its leading side, and a short tail
    behind it. A comet is a solid streak; at phone size this stays a ring."""
    w = h = 16
    dx, dy = grid(w, h, 8, centre_y)
    r = np.sqrt(dx * dx + dy * dy)
    lead = np.clip(0.5 - dy / (2 * radius), 0, 1)
    band = np.clip(1 - np.abs(r - radius) / thick, 0, 1)
    shape = np.clip((radius + thick + 0.7 - r) * 1.5, 0, 1)
    col = ramp(band * (0.55 + 0.45 * lead), [(0, RIM), (0.3, outer), (0.65, mid), (1, core)])
    body = rgba_from(shape, col)
    tail_top = centre_y + radius + thick
    u = np.clip((dy + centre_y - tail_top) / (14.6 - tail_top), 0, 1)
    tail = np.clip((1.3 * (1 - u) - np.abs(dx)) * 1.6 + 0.5, 0, 1) * (dy + centre_y > tail_top - 1) * (1 - u) ** 1.2
    trail = rgba_from(np.clip(tail * 0.85, 0, 1), np.broadcast_to(np.array(mid, np.float32), (h, w, 3)))
    return _in_cell(over(over(body, trail), _glow(w, h, 8, centre_y, 7.0, 0.3, mid)))


def mine(core, hot, rim_colour, glow, spikes=8):
    """16x16 boss shot: where the player's reflected shot is a glowing ball, a spiked ring of
    plasma round a black hole with a white-hot seed, inside a black rim: the volleys' ring,
    bigger and barbed."""
    w = h = 16
    dx, dy = grid(w, h, 8, 8)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx) + math.pi / spikes
    reach = 5.9 + 1.8 * np.maximum(0, np.cos(ang * spikes)) ** 2
    shape = np.clip((reach - r) * 1.5 + 0.5, 0, 1)
    band = np.maximum(np.clip(1 - np.abs(r - 4.6) / 1.7, 0, 1), np.clip((reach - 0.9 - r) / 1.2, 0, 1) * (r > 4.6))
    seed = np.clip(1 - r / 1.6, 0, 1)
    heat = np.maximum(band * 0.8, seed)
    col = ramp(heat, [(0, RIM), (0.3, rim_colour), (0.6, hot), (0.85, core), (1, (1, 1, 1))])
    return _in_cell(over(rgba_from(shape, col), _glow(w, h, 8, 8, 7.6, 0.35, glow)))


def orb(palette, seed, spikes=6):
    """32x32 enemy orb: the plasma core of the player's reflected orb inside a black collar with
    glowing spikes, so the orb's bright shell is gone and a dark star takes its place."""
    w = h = 32
    rng = np.random.default_rng(seed)
    dx, dy = grid(w, h, 16, 16)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx) + rng.uniform(0, 2 * math.pi / spikes)
    spike = np.maximum(0, np.cos(ang * spikes)) ** 3
    reach = 10.0 + 5.0 * spike
    collar = np.clip((reach - r) * 1.4 + 0.5, 0, 1)
    core = np.clip(1.0 - r / 7.0, 0, 1) ** 0.6
    col = ramp(np.clip(core * 1.2, 0, 1), palette)
    glowing = np.array(palette[1][1], np.float32)
    body = np.array(RIM, np.float32) + (glowing * 0.9 - np.array(RIM, np.float32)) * (spike * np.clip((r - 8.0) / 3, 0, 1))[..., None]
    dark = np.clip((r - 6.0) * 0.9, 0, 1)[..., None]
    col = col * (1 - dark) + body * dark
    tip = (np.clip(1 - np.abs(r - reach + 0.9) / 1.3, 0, 1) * (r > 8.5) * 0.9)[..., None]
    col = col * (1 - tip) + np.array(palette[2][1], np.float32) * tip
    return _in_cell(rgba_from(collar, col))


def missile():
    """32x32 enemy missile: a dark red barbed torpedo pointing the way it falls (down), a
    white-hot warhead and a red flame behind; the player's is a silver rocket pointing up."""
    s = surface(32, 32)
    c = context(s)
    cx, top, nose, half = 16, 6.5, 27.0, 3.4
    for sgn in (-1, 1):  # broad barbs swept back to the tail
        poly(c, [(cx + sgn * half * 0.6, top + 8.0), (cx + sgn * 10.5, top + 1.0), (cx + sgn * 9.2, top + 5.0),
                 (cx + sgn * half * 0.6, top + 13.0)])
        c.set_source_rgba(*RIM, 1)
        c.fill_preserve()
        c.set_source_rgba(0.85, 0.12, 0.06, 1)
        c.set_line_width(0.9)
        c.stroke()
    c.move_to(cx - half, top)
    c.line_to(cx + half, top)
    c.line_to(cx + half, nose - 7)
    c.curve_to(cx + half, nose - 3, cx + 1.2, nose - 0.8, cx, nose)
    c.curve_to(cx - 1.2, nose - 0.8, cx - half, nose - 3, cx - half, nose - 7)
    c.close_path()
    c.set_source(linear(cx - half, 0, cx + half, 0, [(0, (0.3, 0.02, 0.03, 1)), (0.4, (0.78, 0.12, 0.08, 1)),
                                                     (1, (0.22, 0.01, 0.02, 1))]))
    c.fill_preserve()
    c.set_source_rgba(*RIM, 1)
    c.set_line_width(1.4)
    c.stroke()
    c.arc(cx, nose - 4.2, 2.2, 0, 2 * math.pi)
    c.set_source(radial(cx, nose - 4.2, 0.2, 2.2, [(0, (1, 1, 0.8, 1)), (0.45, (1, 0.6, 0.2, 1)),
                                                     (1, (0.6, 0.02, 0.02, 1))]))
    c.fill()
    flame = _glow(32, 32, cx, top - 1.0, 6.0, 0.95, (1.0, 0.25, 0.05))
    return _in_cell(over(layer_from_surface(s), flame))
