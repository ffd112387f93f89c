"""What a player must read at a glance: glows that end inside their cells, shots that show which
way they fly, the boss's shot outweighing the volleys (the enemy's as the player's), the items' colours, the gauge frame's
see-through field."""
import os

import numpy as np
from PIL import Image

# Pictures with a soft glow: the glow must fade to nothing inside the cell, or its cut edge shows
# as a faint square or line on a bright backdrop.
GLOW_PICTURES = (["shot_%d.png" % i for i in range(1, 8)] + ["enemy_shot_%d.png" % i for i in range(1, 8)]
                 + ["item_%d.png" % i for i in range(1, 7)]
                 + ["title_logo.png", "double_score_icon.png", "missile_icon.png", "spark.png",
                    "big_explosion.png"])
# The volley shots: the player's fly as they are drawn, the enemies' turned half a turn; both
# must show which way they fly at full size.
TURNED_SHOTS = ["shot_2.png", "shot_3.png", "shot_4.png", "enemy_shot_2.png", "enemy_shot_3.png", "enemy_shot_4.png"]


def _rgba(assets, name):
    return np.asarray(Image.open(os.path.join(assets, name)).convert("RGBA")).astype(np.float64) / 255.0


def edge_alpha(a):
    """Highest alpha (0..255) on the outermost rows and columns."""
    return int(round(255 * max(a[0].max(), a[-1].max(), a[:, 0].max(), a[:, -1].max())))


def half_turn_difference(px):
    """Share of the alpha-weighted brightness that moves when the picture turns half a turn:
    0 for a picture that looks the same both ways, 1 when nothing stays in place."""
    w = px[..., 3] * (0.2126 * px[..., 0] + 0.7152 * px[..., 1] + 0.0722 * px[..., 2])
    total = w.sum()
    return 0.5 * np.abs(w - w[::-1, ::-1]).sum() / total if total > 0 else 0.0


def brightness_centre_row(px):
    w = px[..., 3] * px[..., :3].mean(axis=-1) ** 2
    rows = np.arange(px.shape[0]) + 0.5
    return (w.sum(axis=1) * rows).sum() / w.sum()


def mean_colour(px):
    a = px[..., 3]
    return (px[..., :3] * a[..., None]).sum(axis=(0, 1)) / a.sum()


def check_readability(rep, assets):
    for name in GLOW_PICTURES:
        path = os.path.join(assets, name)
        if os.path.isfile(path):
            e = edge_alpha(_rgba(assets, name)[..., 3])
            if e > 0:
                rep.fail(name, "glow cut by the cell: alpha %d on the outermost pixels" % e)
    for name in TURNED_SHOTS:
        px = _rgba(assets, name)
        d = half_turn_difference(px)
        if d < 0.35:
            rep.fail(name, "turned half a turn it looks the same (%.2f of its brightness moves)" % d)
        centre = brightness_centre_row(px)
        if centre > px.shape[0] / 2 - 1.5:
            rep.fail(name, "its bright head is not at the top (brightness centre at row %.1f)" % centre)
    # The boss's homing shot is the biggest threat: it must outweigh every volley shot.
    def weight(n):
        px = _rgba(assets, n)
        return (px[..., 3] * px[..., :3].max(axis=-1)).sum()
    for boss_name, prefix in (("shot_1.png", "shot_"), ("enemy_shot_1.png", "enemy_shot_")):
        boss = weight(boss_name)
        for name in (prefix + "%d.png" % i for i in (2, 3, 4)):
            if boss < 1.2 * weight(name):
                rep.fail(boss_name, "not clearly bigger and brighter than %s" % name)
    # Penalties share a hostile red; good items each have their own colour.
    for name in ("item_4.png", "item_5.png"):
        r, g, b = mean_colour(_rgba(assets, name))
        if not (r > 1.4 * g and r > 1.4 * b):
            rep.fail(name, "a penalty that does not read red (mean colour %.2f %.2f %.2f)" % (r, g, b))
    good = {n: mean_colour(_rgba(assets, n)) for n in ("item_1.png", "item_2.png", "item_3.png", "item_6.png")}
    names = sorted(good)
    for i, m in enumerate(names):
        for n in names[i + 1:]:
            if np.abs(good[m] - good[n]).sum() < 0.25:
                rep.fail(m, "looks like %s (mean colours %s and %s)" % (n, np.round(good[m], 2), np.round(good[n], 2)))
    # The gauge frame's field must show what flies behind it.
    a = _rgba(assets, "gauge_frame.png")[..., 3]
    solid = (a > 200 / 255).mean()
    if solid > 0.15:
        rep.fail("gauge_frame.png", "%.0f %% of its pixels are nearly opaque" % (100 * solid))
