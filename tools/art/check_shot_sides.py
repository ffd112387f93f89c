"""Own and enemy shots apart at phone size: on a phone the picture is drawn at 0.54 of its size,
where a volley shot is a few pixels and the way it points is lost. Each shot an enemy fires and
the player's shot of the same kind must still differ there, in grey as well as in colour.

The measure, for one pair: both pictures are drawn as the game draws them (the enemy's volley
shots and the reflected boss shot turned half a turn) over a backdrop colour, at every
whole-pixel offset 0 or 1 across and down, and scaled to 0.54 with a box and with a bilinear
filter. Over every offset of either, the enemy's also turned half a turn (direction does not
count) and moved up to one small pixel each way, the smallest

    sum |own - enemy| / (sum |own - backdrop| + sum |enemy - backdrop|)

is the pair's difference: 0 for pictures that look alike, 1 when nothing of them overlaps. It is
taken on the luminance (grey) and on the three colour channels, over the dark of space and over
a bright nebula; the pair's figure is the smallest of all.
"""
import os

import numpy as np
from PIL import Image

PHONE_SCALE = 0.54
# Clearly apart: two of the player's own volley shots of different strength (shot_2 and shot_4)
# differ by about 0.19 by this measure; an enemy's shot must differ from the player's of its
# kind by much more.
MIN_DIFFERENCE = 0.35
# An enemy's shot must stay about as easy to see as the player's of its kind.
MIN_WEIGHT_RATIO = 0.5
BACKDROPS = {"space": (10, 12, 20), "nebula": (60, 50, 90)}
FILTERS = {"box": Image.BOX, "bilinear": Image.BILINEAR}
LUMA = np.array([0.2126, 0.7152, 0.0722])

# (what, the player's picture, turned, the enemy's picture, turned), as the game draws them.
PAIRS = [
    ("kinds 1 and 4", "shot_4.png", False, "enemy_shot_4.png", True),
    ("kinds 2 and 5", "shot_3.png", False, "enemy_shot_3.png", True),
    ("kinds 3 and 6", "shot_2.png", False, "enemy_shot_2.png", True),
    ("boss shot (kinds 0 and 10)", "shot_1.png", True, "enemy_shot_1.png", False),
    ("kind 7", "shot_5.png", False, "enemy_shot_5.png", False),
    ("kind 8", "shot_6.png", False, "enemy_shot_6.png", False),
    ("kind 9 (missile)", "shot_7.png", False, "enemy_shot_7.png", False),
]


def _load(assets, name, turned):
    px = np.asarray(Image.open(os.path.join(assets, name)).convert("RGBA")).astype(np.float64) / 255.0
    return px[::-1, ::-1] if turned else px


def _phone_views(px, backdrop, size, filt, grey):
    """The picture over the backdrop at the four whole-pixel offsets, scaled to phone size."""
    bg = np.array(backdrop, np.float64) / 255.0
    h, w = px.shape[:2]
    small = int(round(size * PHONE_SCALE))
    views = []
    for ox in (0, 1):
        for oy in (0, 1):
            canvas = np.broadcast_to(bg, (size, size, 3)).copy()
            y0, x0 = (size - h) // 2 + oy, (size - w) // 2 + ox
            a = px[..., 3:4]
            canvas[y0:y0 + h, x0:x0 + w] = px[..., :3] * a + canvas[y0:y0 + h, x0:x0 + w] * (1 - a)
            im = Image.fromarray(np.clip(canvas * 255 + 0.5, 0, 255).astype(np.uint8), "RGB")
            scaled = np.asarray(im.resize((small, small), filt)).astype(np.float64) / 255.0
            views.append(scaled @ LUMA if grey else scaled)
    return views, (bg @ LUMA if grey else bg)


def _moved(a, dx, dy, fill):
    out = np.empty_like(a)
    out[...] = fill
    h, w = a.shape[:2]
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = a[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)]
    return out


def phone_difference(own, enemy, backdrop, filt, grey):
    """The smallest difference of the two pictures at phone size (see the module's text)."""
    size = max(own.shape[0], enemy.shape[0]) + 12
    owns, fill = _phone_views(own, backdrop, size, filt, grey)
    enemies, _ = _phone_views(enemy, backdrop, size, filt, grey)
    best = 1.0
    for e in enemies:
        for turned in (e, e[::-1, ::-1]):
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    moved = _moved(turned, dx, dy, fill)
                    signal_e = np.abs(moved - fill).sum()
                    for o in owns:
                        total = np.abs(o - fill).sum() + signal_e
                        if total > 0:
                            best = min(best, np.abs(o - moved).sum() / total)
    return best


def weight(px):
    return (px[..., 3] * px[..., :3].max(axis=-1)).sum()


def check_shot_sides(rep, assets):
    """Fails every pair below the threshold; answers the figures (grey, colour, weight ratio)."""
    figures = {}
    for what, own_name, own_turned, enemy_name, enemy_turned in PAIRS:
        if not (os.path.isfile(os.path.join(assets, own_name)) and os.path.isfile(os.path.join(assets, enemy_name))):
            continue  # the catalogue check names the missing file
        own = _load(assets, own_name, own_turned)
        enemy = _load(assets, enemy_name, enemy_turned)
        grey = min(phone_difference(own, enemy, b, f, True) for b in BACKDROPS.values() for f in FILTERS.values())
        colour = min(phone_difference(own, enemy, b, f, False) for b in BACKDROPS.values() for f in FILTERS.values())
        ratio = weight(enemy) / weight(own)
        figures[what] = (grey, colour, ratio)
        for mode, value in (("grey", grey), ("colour", colour)):
            if value < MIN_DIFFERENCE:
                rep.fail(enemy_name, "at phone size too like %s in %s: %.2f, needs %.2f" % (own_name, mode, value, MIN_DIFFERENCE))
        if ratio < MIN_WEIGHT_RATIO:
            rep.fail(enemy_name, "harder to see than %s: %.2f of its brightness" % (own_name, ratio))
    return figures
