"""Shot pictures 1 to 6: the volleys as comets with a head and a tail, the boss's spiked plasma
ball and the two homing orbs."""
import math

import numpy as np

from common import fractal_noise, over
from soft_alpha import grid, ramp, rgba_from, window


def comet(half_width, tip, head, end, core, mid, outer, glow_strength, glow_radius):
    """16x16 shot flying up: a pointed white-hot head with a round glow and a tail that narrows
    and fades behind it, so the same picture turned half a turn plainly flies the other way."""
    w = h = 16
    dx, dy = grid(w, h, 8, 0)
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
    col = ramp(heat, [(0, outer), (0.35, mid), (0.7, core), (1, core)])
    # Round glow about the head, ending inside the cell; a faint one along the tail.
    rh = np.sqrt(dx * dx + (y - head) ** 2)
    halo = (1 - np.clip(rh / glow_radius, 0, 1)) ** 2 * glow_strength
    trail = (np.clip(1 - ax / (hw + 2.2), 0, 1) * (1 - tail_u) ** 2 * (y > head) * 0.45 * glow_strength)
    glow = np.maximum(halo, trail)
    glow_col = np.broadcast_to(np.array(mid, np.float32), col.shape)
    lay = rgba_from(np.clip(glow, 0, 1), glow_col)
    lay = over(rgba_from(np.clip(body, 0, 1), col), lay)
    r = np.sqrt(dx * dx + (y - 8) ** 2)
    return lay * window(r, 7.9, 1.2)[..., None]


def plasma_mine(core, hot, rim, glow, seed=1, spikes=8):
    """16x16 boss shot: a big spiked plasma ball with a dark rim, the largest thing that falls."""
    w = h = 16
    dx, dy = grid(w, h, 8, 8)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    reach = 4.3 + 2.5 * np.maximum(0, np.cos(ang * spikes / 2)) ** 4 \
        + 0.8 * np.maximum(0, np.cos(ang * spikes / 2 + math.pi / 2)) ** 6
    body = np.clip((reach - r) * 1.4 + 0.5, 0, 1)
    t = np.clip(r / reach, 0, 1)
    col = ramp(1 - t, [(0, (rim[0] * 0.35, rim[1] * 0.35, rim[2] * 0.35)), (0.18, rim), (0.5, hot),
                        (0.8, core), (1, (1, 1, 1))])
    halo = (1 - np.clip(r / 7.6, 0, 1)) ** 1.6 * 0.85
    lay = rgba_from(halo, np.broadcast_to(np.array(glow, np.float32), col.shape))
    lay = over(rgba_from(body, col), lay)
    return lay * window(r, 7.9, 1.2)[..., None]


def orb(palette, seed, swirl=3):
    """32x32 homing plasma orb: hot core, swirling shell, soft halo."""
    w = h = 32
    rng = np.random.default_rng(seed)
    dx, dy = grid(w, h, 16, 16)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    n = fractal_noise(rng, w, h, 6, 3)
    arms = 0.5 + 0.5 * np.sin(ang * swirl + r * 0.6 + n * 4)
    core = np.clip(1.0 - r / 8.5, 0, 1) ** 0.6
    shell = np.clip(1.0 - np.abs(r - 10.5) / 4.5, 0, 1) * (0.5 + 0.5 * arms)
    halo = np.exp(-(r ** 2) / 110.0)
    intensity = np.clip(core + shell * 0.75 + halo * 0.35, 0, 1.0)
    alpha = np.clip(core + shell + halo * 0.6, 0, 1) * np.clip((15.5 - r) / 3.0, 0, 1)
    col = ramp(intensity, palette)
    return rgba_from(alpha, col)
