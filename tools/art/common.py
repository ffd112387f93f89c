"""Shared drawing helpers: cairo surfaces, premultiplied numpy layers, glow, noise and PNG output."""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageFilter

MAGENTA = (255, 0, 255)
# Plain sprites are anti-aliased against this colour instead of the magenta key.
EDGE_DARK = (10, 12, 20)
FONT = "Liberation Sans"


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)


def context(surf):
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return ctx


def rgb(hexcode, a=1.0):
    """'#rrggbb' -> (r, g, b, a) floats."""
    h = hexcode.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def set_col(ctx, col):
    if len(col) == 3:
        ctx.set_source_rgb(*col)
    else:
        ctx.set_source_rgba(*col)


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *(col if len(col) == 4 else (*col, 1.0)))
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *(col if len(col) == 4 else (*col, 1.0)))
    return g


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def mirror_poly(ctx, half, cx):
    """Closed path from the left half's points (top to bottom) and their mirror about x = cx."""
    pts = list(half) + [(2 * cx - x, y) for (x, y) in reversed(half)]
    poly(ctx, pts)


def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def chamfer_rect(ctx, x, y, w, h, c):
    poly(ctx, [(x + c, y), (x + w - c, y), (x + w, y + c), (x + w, y + h - c),
               (x + w - c, y + h), (x + c, y + h), (x, y + h - c), (x, y + c)])


# ---- layers: premultiplied float arrays (h, w, 4) in RGBA order ------------------------------

def layer_from_surface(surf):
    surf.flush()
    h, w = surf.get_height(), surf.get_width()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, surf.get_stride() // 4, 4)[:, :w]
    bgra = buf.astype(np.float32) / 255.0
    return np.stack([bgra[..., 2], bgra[..., 1], bgra[..., 0], bgra[..., 3]], axis=-1)


def empty_layer(w, h):
    return np.zeros((h, w, 4), np.float32)


def over(top, bottom):
    return top + bottom * (1.0 - top[..., 3:4])


def add_glow(layer, ax, colour, radius, strength=1.0):
    """Soft glow of colour spread from alpha mask ax (h, w) with a Gaussian of radius."""
    blurred = blur(ax, radius) * strength
    blurred = np.clip(blurred, 0, 1)
    g = np.zeros_like(layer)
    for i in range(3):
        g[..., i] = colour[i] * blurred
    g[..., 3] = blurred
    return over(layer, g)


def _box(a, r, axis):
    if r < 1:
        return a
    pad = [(0, 0), (0, 0)]
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="constant")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, radius):
    """Approximate Gaussian blur (three box passes) of a 2D float array; zero outside."""
    if radius <= 0:
        return a
    # Three boxes of width w have variance 3 (w^2 - 1) / 12 = radius^2.
    w = max(1.0, (4 * radius * radius + 1) ** 0.5)
    r = max(0, int(round((w - 1) / 2)))
    if r == 0:
        # Small radius: a 3-tap kernel.
        k = np.exp(-np.array([1.0, 0.0, 1.0]) / (2 * radius * radius))
        k /= k.sum()
        out = a.astype(np.float32)
        for axis in (0, 1):
            p = np.pad(out, [(1, 1) if ax == axis else (0, 0) for ax in (0, 1)])
            sl = lambda s: tuple(slice(s, s + out.shape[axis]) if ax == axis else slice(None) for ax in (0, 1))
            out = k[0] * p[sl(0)] + k[1] * p[sl(1)] + k[2] * p[sl(2)]
        return out
    out = a.astype(np.float32)
    for _ in range(3):
        out = _box(out, r, 0)
        out = _box(out, r, 1)
    return out


def colour_layer(mask, colour):
    lay = np.zeros(mask.shape + (4,), np.float32)
    for i in range(3):
        lay[..., i] = colour[i] * mask
    lay[..., 3] = mask
    return lay


# ---- output ---------------------------------------------------------------------------------

def _save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=True, compress_level=9)


def save_rgba(path, layer):
    """Straight-alpha RGBA PNG from a premultiplied layer (or a cairo surface)."""
    if isinstance(layer, cairo.ImageSurface):
        layer = layer_from_surface(layer)
    a = np.clip(layer[..., 3], 0, 1)
    safe = np.where(a > 1e-6, a, 1.0)
    out = np.zeros(layer.shape, np.uint8)
    for i in range(3):
        out[..., i] = np.round(np.clip(layer[..., i] / safe, 0, 1) * 255)
    out[..., 3] = np.round(a * 255)
    out[out[..., 3] == 0, :3] = 0
    _save(Image.fromarray(out, "RGBA"), path)


def plain_pixels(layer, threshold=0.5, dark=EDGE_DARK):
    """RGB array for a keyed sprite: covered pixels are blended against a dark colour, the rest is
    exactly magenta, so no edge pixel mixes with the key colour."""
    if isinstance(layer, cairo.ImageSurface):
        layer = layer_from_surface(layer)
    a = layer[..., 3]
    inside = a >= threshold
    d = np.array(dark, np.float32) / 255.0
    col = layer[..., :3] + (1.0 - a[..., None]) * d
    out = np.round(np.clip(col, 0, 1) * 255).astype(np.uint8)
    key = np.array(MAGENTA, np.uint8)
    out[~inside] = key
    # A covered pixel must never read as the key.
    clash = inside & np.all(out == key, axis=-1)
    out[clash] = (254, 0, 254)
    return out


def save_plain(path, layer, threshold=0.5):
    _save(Image.fromarray(plain_pixels(layer, threshold), "RGB"), path)


def save_rgb(path, arr):
    """Opaque 24-bit PNG from a float (h, w, 3) array in 0..1 or a uint8 array."""
    if arr.dtype != np.uint8:
        arr = np.round(np.clip(arr, 0, 1) * 255).astype(np.uint8)
    _save(Image.fromarray(arr[..., :3], "RGB"), path)


# ---- noise ----------------------------------------------------------------------------------

def value_noise(rng, w, h, cell):
    """Smooth noise in 0..1: a random grid of about w/cell x h/cell values, bicubically enlarged."""
    gw, gh = max(2, int(w / cell) + 3), max(2, int(h / cell) + 3)
    grid = rng.random((gh, gw)).astype(np.float32)
    img = Image.fromarray(grid, mode="F").resize((int(gw * cell), int(gh * cell)), Image.BICUBIC)
    arr = np.asarray(img, dtype=np.float32)
    ox, oy = int(cell), int(cell)
    return arr[oy:oy + h, ox:ox + w]


def fractal_noise(rng, w, h, base_cell, octaves=5, persistence=0.5):
    total = np.zeros((h, w), np.float32)
    amp, norm, cell = 1.0, 0.0, base_cell
    for _ in range(octaves):
        total += amp * value_noise(rng, w, h, cell)
        norm += amp
        amp *= persistence
        cell = max(1.0, cell / 2)
    return total / norm


def text_path(ctx, text, size, x, y, weight=cairo.FONT_WEIGHT_BOLD, family=FONT):
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL, weight)
    ctx.set_font_size(size)
    ctx.move_to(x, y)
    ctx.text_path(text)


def text_extents(text, size, weight=cairo.FONT_WEIGHT_BOLD, family=FONT):
    s = surface(4, 4)
    c = cairo.Context(s)
    c.select_font_face(family, cairo.FONT_SLANT_NORMAL, weight)
    c.set_font_size(size)
    return c.text_extents(text)
