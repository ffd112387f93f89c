"""The translucent shield and reflector bubbles round the ship, 64x80."""
import math

import numpy as np

from common import over
from soft_alpha import grid, rgba_from


def bubble(rim, inner, seed, hexes=False):
    """64x80 translucent bubble around the ship."""
    w, h = 64, 80
    dx, dy = grid(w, h, 32, 40)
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
    lay = rgba_from(alpha, col)
    # Specular highlight at the upper left.
    hl = np.exp(-(((dx + 12) / 9) ** 2 + ((dy + 22) / 6) ** 2)) * 0.6 * edge
    lay = over(rgba_from(hl, np.array((1.0, 1.0, 1.0))), lay)
    ring = np.clip(1 - np.abs(d - 0.965) * 25, 0, 1) * 0.9
    lay = over(rgba_from(ring, np.array(rim)), lay)
    return lay


def shield_bubble():
    return bubble((0.3, 0.85, 1.0), (0.1, 0.4, 0.9), 3, hexes=True)


def reflector_bubble():
    lay = bubble((1.0, 0.72, 0.15), (0.9, 0.45, 0.05), 4)
    # Diagonal mirror sheen bands.
    w, h = 64, 80
    dx, dy = grid(w, h, 32, 40)
    d = np.sqrt((dx / 31.0) ** 2 + (dy / 39.0) ** 2)
    band = (np.abs(((dx + dy * 0.6) % 22) - 11) < 1.6) * (d < 0.95) * (d > 0.6) * 0.35
    return over(rgba_from(band.astype(np.float32), np.array((1.0, 0.95, 0.7))), lay)
