"""Numpy fields the soft-alpha sprites are computed from: pixel-centre offsets, a layer from
alpha and colour, a colour ramp, and a round window that keeps a glow inside its cell."""
import numpy as np


def grid(w, h, cx, cy):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x + 0.5 - cx, y + 0.5 - cy


def rgba_from(alpha, colour):
    lay = np.zeros(alpha.shape + (4,), np.float32)
    for i in range(3):
        lay[..., i] = colour[..., i] * alpha if colour.ndim == 3 else colour[i] * alpha
    lay[..., 3] = alpha
    return lay


def ramp(t, stops):
    """Colour ramp: t (array 0..1) through [(pos, (r, g, b)), ...]."""
    t = np.clip(t, 0, 1)
    out = np.zeros(t.shape + (3,), np.float32)
    pos = [p for p, _ in stops]
    for i in range(3):
        out[..., i] = np.interp(t, pos, [col[i] for _, col in stops])
    return out


def window(dist, radius, soft=1.5):
    """1 inside radius - soft, falling smoothly to 0 at radius: keeps a glow round and whole."""
    u = np.clip((radius - dist) / soft, 0, 1)
    return u * u * (3 - 2 * u)
