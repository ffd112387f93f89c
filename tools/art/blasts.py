"""The fireball of an explosion and the spark of a hit."""
import math

import numpy as np

from common import fractal_noise
from soft_alpha import grid, ramp, rgba_from


def explosion(seed=7):
    """96x96 fireball: white-hot core, orange flame tongues, dark red smoke at the rim."""
    w = h = 96
    rng = np.random.default_rng(seed)
    dx, dy = grid(w, h, 48, 48)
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
    col = ramp(heat, [(0, (0.22, 0.06, 0.05)), (0.1, (0.5, 0.1, 0.03)), (0.25, (0.9, 0.28, 0.04)),
                       (0.45, (1.0, 0.55, 0.08)), (0.7, (1.0, 0.85, 0.35)), (0.9, (1.0, 0.98, 0.8)),
                       (1.0, (1, 1, 1))])
    alpha = np.clip((1.0 - edge) * 5.0, 0, 1)
    smoke = np.clip((1.15 - edge) * 4, 0, 1) * 0.6 * (0.5 + n2)
    alpha = np.clip(np.maximum(alpha, smoke), 0, 1)
    return rgba_from(alpha, col)


def spark(seed=11):
    w = h = 32
    dx, dy = grid(w, h, 16, 16)
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    rays = np.maximum(0, np.cos(ang * 4)) ** 12 * np.clip(1 - r / 15, 0, 1)
    rays2 = np.maximum(0, np.cos(ang * 4 + math.pi / 4)) ** 16 * np.clip(1 - r / 10, 0, 1) * 0.7
    core = np.exp(-(r ** 2) / 8.0)
    halo = np.exp(-(r ** 2) / 40.0) * 0.5
    inten = np.clip(core + rays + rays2 + halo * 0.5, 0, 1)
    col = ramp(inten, [(0, (1.0, 0.35, 0.05)), (0.5, (1.0, 0.75, 0.25)), (1, (1, 1, 0.9))])
    alpha = np.clip(core + rays + rays2 + halo, 0, 1) * np.clip((15.5 - r) / 2, 0, 1)
    return rgba_from(alpha, col)
