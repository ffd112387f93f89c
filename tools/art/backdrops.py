"""Full-screen pictures: the eight Universe backdrops, the splash, the loading backdrop, the icon."""
import math

import cairo
import numpy as np

from common import (add_glow, blur, context, empty_layer, fractal_noise, layer_from_surface, linear,
                    over, radial, rgb, surface)

W, H = 1024, 768
SPACE = np.array((0.012, 0.016, 0.035), np.float32)


def _smooth(t):
    t = np.clip(t, 0, 1)
    return t * t * (3 - 2 * t)


def edge_fade(h, w, margin):
    """1 in the middle, 0 at the top and bottom rows: stacked backdrops meet on plain starfield."""
    y = np.arange(h, dtype=np.float32)
    f = _smooth(np.minimum(y, h - 1 - y) / margin)
    return np.repeat(f[:, None], w, axis=1)


def stars(rng, img, count, bright, size_px=0.0, tint_spread=0.25, fade=None):
    """Adds point stars; size_px > 0 gives them a soft disc, the brightest get a small cross."""
    h, w, _ = img.shape
    xs = rng.random(count) * w
    ys = rng.random(count) * h
    mags = rng.random(count) ** 3 * bright
    temps = rng.random(count)
    for x, y, m, t in zip(xs, ys, mags, temps):
        if t < 0.2:
            col = np.array((0.7, 0.8, 1.0)) * (1 - tint_spread) + np.array((0.5, 0.7, 1.0)) * tint_spread
        elif t > 0.9:
            col = np.array((1.0, 0.85, 0.6))
        else:
            col = np.array((0.95, 0.95, 1.0))
        r = 1 + int(size_px * 2 + m * 2)
        x0, y0 = int(x), int(y)
        ys_, xs_ = slice(max(0, y0 - r), min(h, y0 + r + 1)), slice(max(0, x0 - r), min(w, x0 + r + 1))
        yy, xx = np.mgrid[ys_, xs_].astype(np.float32)
        d2 = (xx + 0.5 - x) ** 2 + (yy + 0.5 - y) ** 2
        sig = 0.35 + size_px * 0.5 + m * 0.4
        v = np.exp(-d2 / (2 * sig * sig)) * m
        if m > 0.75 * bright and size_px > 0:
            cross = (np.exp(-((xx + 0.5 - x) ** 2) / 0.5) + np.exp(-((yy + 0.5 - y) ** 2) / 0.5))
            cross *= np.exp(-d2 / (2 * (r * 0.7) ** 2)) * 0.35 * m
            v = v + cross
        img[ys_, xs_] += v[..., None] * col[None, None, :]


def nebula(rng, h, w, palette, cell, density, contrast=1.6, octaves=6):
    """Coloured cloud: noise shapes the density, a second noise mixes the two hues."""
    dens = fractal_noise(rng, w, h, cell, octaves)
    mask = fractal_noise(rng, w, h, cell * 1.6, 4)
    dens = np.clip((dens - 0.38) * contrast, 0, 1) * _smooth((mask - 0.3) * 2.2)
    hue = fractal_noise(rng, w, h, cell * 0.8, 4)
    a = np.array(palette[0], np.float32)
    b = np.array(palette[1], np.float32)
    col = a[None, None, :] * (1 - hue[..., None]) + b[None, None, :] * hue[..., None]
    # Dark dust lanes cut through the glow.
    dust = fractal_noise(rng, w, h, cell * 0.5, 5)
    lanes = 1 - 0.65 * _smooth((dust - 0.5) * 5)
    return col * (dens * density * lanes)[..., None]


def planet(img, cx, cy, r, base, light_dir, rng, bands=False, ring=None, atmo=(0.4, 0.7, 1.0)):
    h, w, _ = img.shape
    pad = int(r * 1.9)
    x0, x1 = max(0, cx - pad), min(w, cx + pad)
    y0, y1 = max(0, cy - pad), min(h, cy + pad)
    yy, xx = np.mgrid[y0:y1, x0:x1].astype(np.float32)
    dx, dy = (xx - cx) / r, (yy - cy) / r
    d2 = dx * dx + dy * dy
    inside = d2 <= 1.0
    z = np.sqrt(np.clip(1 - d2, 0, 1))
    lx, ly, lz = light_dir
    n = math.sqrt(lx * lx + ly * ly + lz * lz)
    lam = np.clip((dx * lx + dy * ly + z * lz) / n, 0, 1)
    tex = fractal_noise(rng, x1 - x0, y1 - y0, r / 3, 5)
    if bands:
        tex = 0.5 + 0.5 * np.sin(dy * 14 + tex * 5)
    col = np.array(base, np.float32)[None, None, :] * (0.55 + 0.6 * tex[..., None])
    shade = lam ** 0.8
    body = col * shade[..., None]
    aa = np.clip((1.0 - np.sqrt(d2)) * r, 0, 1)
    region = img[y0:y1, x0:x1]
    region[:] = region * (1 - aa[..., None]) + body * aa[..., None]
    # Atmosphere: a thin lit rim and a soft halo on the sunny side.
    rim = np.exp(-((np.sqrt(d2) - 1.0) ** 2) / 0.0018) * np.clip(
        (dx * lx + dy * ly) / math.sqrt(lx * lx + ly * ly) + 0.3, 0, 1)
    halo = np.exp(-np.clip(np.sqrt(d2) - 1.0, 0, None) * 12) * (~inside) * 0.25
    region += (rim * 0.9 + halo)[..., None] * np.array(atmo, np.float32)[None, None, :]
    if ring:
        tilt, rin, rout, rcol = ring
        ex = (xx - cx) / r
        ey = (yy - cy) / (r * tilt)
        rd = np.sqrt(ex * ex + ey * ey)
        band = (rd > rin) & (rd < rout)
        front = (yy > cy) | ~inside
        alpha = band * front * (0.45 + 0.3 * np.sin(rd * 40)) * 0.55
        region[:] = region * (1 - alpha[..., None]) + np.array(rcol)[None, None, :] * alpha[..., None] * 0.9


def universe(index):
    rng = np.random.default_rng(1000 + index)
    img = np.zeros((H, W, 3), np.float32) + SPACE
    # Faint large-scale colour variation so black is never flat.
    base = fractal_noise(rng, W, H, 260, 3)
    img += (base[..., None] - 0.5) * np.array((0.01, 0.012, 0.025))
    fade = edge_fade(H, W, 150)
    calm = index >= 5
    themes = {
        0: (((0.10, 0.30, 0.85), (0.20, 0.75, 0.95)), 260, 0.55),
        1: (((0.85, 0.22, 0.06), (1.00, 0.62, 0.18)), 240, 0.50),
        2: (((0.05, 0.55, 0.45), (0.25, 0.85, 0.55)), 280, 0.45),
        3: (((0.55, 0.15, 0.75), (0.95, 0.35, 0.55)), 250, 0.50),
        4: (((0.75, 0.55, 0.20), (0.30, 0.35, 0.90)), 300, 0.45),
        5: (((0.08, 0.20, 0.55), (0.18, 0.40, 0.70)), 300, 0.85),
        6: (((0.40, 0.18, 0.65), (0.18, 0.30, 0.70)), 300, 0.85),
        7: (((0.08, 0.45, 0.50), (0.14, 0.28, 0.65)), 320, 0.85),
    }
    palette, cell, density = themes[index]
    neb = nebula(rng, H, W, palette, cell, density, contrast=1.15 if calm else 1.8)
    neb += nebula(rng, H, W, palette[::-1], cell * 0.45, density * 0.45)
    if calm:
        # Menu pictures: soft wisps that thin out behind the centred buttons.
        x = np.abs(np.arange(W, dtype=np.float32) - W / 2) / (W / 2)
        neb *= (0.45 + 0.55 * x ** 1.5)[None, :, None]
    img += neb * fade[..., None]
    # Stars in three depths.
    stars(rng, img, 2600 if not calm else 1800, 0.55)
    stars(rng, img, 260 if not calm else 160, 0.9, size_px=0.5)
    stars(rng, img, 40 if not calm else 18, 1.3, size_px=1.0)
    if index == 0:
        planet(img, 790, 420, 95, (0.35, 0.45, 0.75), (-1, -0.6, 0.6), rng, atmo=(0.4, 0.7, 1.0))
    elif index == 1:
        planet(img, 210, 330, 60, (0.75, 0.35, 0.18), (1, -0.4, 0.5), rng, atmo=(1.0, 0.6, 0.3))
    elif index == 2:
        planet(img, 720, 380, 120, (0.6, 0.5, 0.34), (-0.8, -0.7, 0.5), rng, bands=True,
               ring=(0.28, 1.35, 2.0, (0.85, 0.75, 0.6)), atmo=(0.9, 0.8, 0.6))
    elif index == 3:
        # A bright young cluster.
        cl = np.zeros_like(img)
        sub = np.random.default_rng(77)
        pts = sub.normal((300, 400), (60, 50), (90, 2))
        for x, y in pts:
            xi, yi = int(np.clip(x, 2, W - 3)), int(np.clip(y, 2, H - 3))
            cl[yi, xi] += np.array((0.8, 0.85, 1.0)) * (0.5 + sub.random())
        for ch in range(3):
            cl[..., ch] = blur(cl[..., ch], 1.2) * 4 + blur(cl[..., ch], 12) * 25
        img += cl * fade[..., None]
    elif index == 4:
        galaxy(img, 700, 360, rng)
    elif index == 5:
        galaxy(img, 150, 560, rng, scale=0.45, tilt=-0.7)
    elif index == 6:
        planet(img, 900, 250, 42, (0.35, 0.28, 0.5), (-1, 0.2, 0.4), rng, atmo=(0.6, 0.5, 1.0))
    elif index == 7:
        planet(img, 110, 470, 26, (0.3, 0.5, 0.5), (1, -0.3, 0.4), rng, atmo=(0.4, 0.9, 0.9))
    return _tone(img)


def galaxy(img, cx, cy, rng, scale=1.0, tilt=0.5):
    h, w, _ = img.shape
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    dx, dy = (xx - cx) / scale, (yy - cy) / 0.45 / scale
    c, s = math.cos(tilt), math.sin(tilt)
    rx, ry = dx * c - dy * s, dx * s + dy * c
    r = np.sqrt(rx * rx + ry * ry) + 1e-3
    ang = np.arctan2(ry, rx)
    arms = 0.5 + 0.5 * np.cos(2 * ang - np.log(r) * 4.5)
    n = fractal_noise(rng, w, h, 20, 4)
    disc = np.exp(-r / 80) * (0.35 + 0.65 * arms ** 2) * (0.6 + 0.6 * n)
    core = np.exp(-(r ** 2) / 300)
    col = (disc[..., None] * np.array((0.55, 0.6, 1.0)) * 0.7 + core[..., None] * np.array((1.0, 0.9, 0.7)))
    img += col * 0.9


def _tone(img):
    """Soft shoulder so bright cores do not clip hard."""
    return np.where(img > 0, 1 - np.exp(-np.maximum(img, 0) * 1.6), 0.0).astype(np.float32)


# ---- splash ----------------------------------------------------------------------------------

def splash(ship_layer, title_layer, enemy_layers):
    rng = np.random.default_rng(42)
    img = np.zeros((H, W, 3), np.float32) + SPACE
    img += nebula(rng, H, W, ((0.10, 0.25, 0.80), (0.55, 0.20, 0.75)), 300, 0.55)
    img += nebula(rng, H, W, ((0.95, 0.45, 0.10), (0.85, 0.20, 0.10)), 180, 0.20)
    stars(rng, img, 2400, 0.55)
    stars(rng, img, 220, 0.9, size_px=0.5)
    stars(rng, img, 35, 1.3, size_px=1.0)
    # Planet horizon filling the lower part.
    planet(img, 512, 1480, 900, (0.10, 0.20, 0.36), (0.5, -0.8, 0.05), rng, atmo=(0.3, 0.65, 1.0))
    img = _tone(img)
    lay = np.concatenate([img, np.ones((H, W, 1), np.float32)], axis=-1)

    def place(layer, x, y):
        nonlocal lay
        h, w = layer.shape[:2]
        region = lay[y:y + h, x:x + w]
        lay[y:y + h, x:x + w] = over(layer[:region.shape[0], :region.shape[1]], region)

    # Distant enemies up high, the hero ship climbing in front.
    for (layer, x, y) in enemy_layers:
        place(layer, x, y)
    # Laser bolts from the hero.
    s = surface(W, H)
    c = context(s)
    for (x, y0, y1) in ((512, 400, 350), (512, 320, 285)):
        c.move_to(x, y0)
        c.line_to(x, y1)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_source_rgba(0.85, 1.0, 1.0, 1)
    c.set_line_width(4)
    c.stroke()
    bolts = layer_from_surface(s)
    bolts = add_glow(bolts, bolts[..., 3], (0.2, 0.8, 1.0), 6.0, 1.0)
    lay = over(bolts, lay)
    glow = np.zeros((H, W), np.float32)
    sh, sw = ship_layer.shape[:2]
    sx, sy = 512 - sw // 2, 720 - sh
    glow[sy + sh - 30:sy + sh, sx + sw // 2 - 40:sx + sw // 2 + 40] = 1
    lay = add_glow(lay, glow, (1.0, 0.55, 0.15), 18.0, 0.9)
    place(ship_layer, sx, sy)
    place(title_layer, 0, 20)
    return lay[..., :3]


def progress_backdrop():
    """Hyperspace tunnel: radial light streaks around a dark centre; no magenta anywhere."""
    rng = np.random.default_rng(5)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    dx, dy = xx - 512, yy - 384
    r = np.sqrt(dx * dx + dy * dy) + 1e-3
    ang = np.arctan2(dy, dx)
    bins = 900
    pos = (ang + math.pi) / (2 * math.pi) * bins
    idx = np.floor(pos).astype(np.int32) % bins
    frac = pos - np.floor(pos)
    line_val = rng.random(bins) ** 4 * (rng.random(bins) < 0.6)
    line_start = rng.random(bins) * 300 + 70
    line_len = rng.random(bins) * 380 + 80
    # Distance to the streak's centre line in pixels, so every streak is about one pixel wide.
    dist = np.abs(frac - 0.5) * (2 * math.pi * r / bins)
    width = np.exp(-(dist ** 2) / 0.45)
    along = (r - line_start[idx]) / line_len[idx]
    seg = np.sin(np.clip(along, 0, 1) * math.pi) ** 0.7
    streak = line_val[idx] * seg * width * np.clip(r / 250, 0, 1)
    hue = fractal_noise(rng, W, H, 200, 3)
    col = (np.array((0.25, 0.65, 1.0))[None, None, :] * (1 - hue[..., None])
           + np.array((0.6, 0.35, 1.0))[None, None, :] * hue[..., None])
    img = np.zeros((H, W, 3), np.float32) + SPACE
    img += streak[..., None] * col * 1.6
    tunnel = np.exp(-((r - 420) ** 2) / (2 * 160 ** 2)) * 0.18
    img += tunnel[..., None] * col
    # Keep the title and progress bar area calm.
    calm = 1 - 0.55 * np.exp(-((dx / 300) ** 2 + ((yy - 340) / 190) ** 2))
    img *= calm[..., None]
    # Light at the end of the tunnel.
    img += (np.exp(-(r ** 2) / (2 * 45 ** 2)) * 0.5 + np.exp(-(r ** 2) / (2 * 140 ** 2)) * 0.12)[..., None] \
        * np.array((0.45, 0.7, 1.0))
    stars(rng, img, 500, 0.5)
    vign = np.clip(1.25 - r / 700, 0.35, 1)
    img *= vign[..., None]
    return _tone(img)


def icon(ship_layer):
    n = 128
    s = surface(n, n)
    c = context(s)
    c.arc(64, 64, 60, 0, 2 * math.pi)
    c.set_source(radial(64, 64, 4, 60, [(0, rgb("#1d3a6a")), (0.7, rgb("#0a1428")), (1, rgb("#04070f"))]))
    c.fill_preserve()
    c.set_source_rgba(0.25, 0.8, 1.0, 1)
    c.set_line_width(3)
    c.stroke()
    lay = layer_from_surface(s)
    sh, sw = ship_layer.shape[:2]
    x, y = 64 - sw // 2, 64 - sh // 2
    lay[y:y + sh, x:x + sw] = over(ship_layer, lay[y:y + sh, x:x + sw])
    return lay
