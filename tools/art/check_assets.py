#!/usr/bin/python3
"""Checks the generated art against the asset contract: names, sizes, modes, keyed edges, glyph
metrics, sounds and the data folder. Prints every problem and exits 1 if there is any.

Usage: check_assets.py [--root REPO]
"""
import argparse
import os
import struct
import sys

import numpy as np
from PIL import Image

KEY = (255, 0, 255)

# (file, width, height, mode) with mode plain / rgba / image.
CATALOGUE = [
    ("splash.png", 1024, 768, "image"),
    ("button_normal.png", 256, 80, "rgba"),
    ("button_lit.png", 256, 80, "rgba"),
    ("list_banner.png", 512, 64, "rgba"),
    ("title_logo.png", 512, 160, "rgba"),
    ("mouse_cursor.png", 32, 32, "rgba"),
    ("name_entry_banner.png", 512, 128, "rgba"),
    ("hit_point_bar.png", 256, 80, "rgba"),
    ("gauge_frame.png", 256, 128, "rgba"),
    ("shield_bar.png", 256, 48, "rgba"),
    ("score_label.png", 96, 32, "rgba"),
    ("shot_1.png", 16, 16, "rgba"),
    ("shot_2.png", 16, 16, "rgba"),
    ("shot_3.png", 16, 16, "rgba"),
    ("shot_4.png", 16, 16, "rgba"),
    ("shot_5.png", 32, 32, "rgba"),
    ("shot_6.png", 32, 32, "rgba"),
    ("shot_7.png", 32, 32, "rgba"),
    ("shield_bubble.png", 64, 80, "rgba"),
    ("ship_body.png", 50, 75, "plain"),
    ("side_cannon.png", 16, 16, "plain"),
    ("slider_track.png", 256, 64, "rgba"),
    ("slider_arrow.png", 32, 32, "rgba"),
    ("slider_knob.png", 32, 32, "rgba"),
    ("slider_arrow_lit.png", 32, 32, "rgba"),
    ("enemy_0.png", 150, 150, "plain"),
    ("enemy_1.png", 50, 75, "plain"),
    ("enemy_2.png", 50, 75, "plain"),
    ("enemy_3.png", 50, 72, "plain"),
    ("enemy_4.png", 50, 75, "plain"),
    ("enemy_5.png", 50, 75, "plain"),
    ("enemy_6.png", 50, 75, "plain"),
    ("enemy_7.png", 48, 64, "plain"),
    ("big_explosion.png", 96, 96, "rgba"),
    ("spark.png", 32, 32, "rgba"),
    ("missile_icon.png", 32, 32, "rgba"),
    ("shot_hit_box.png", 8, 8, "plain"),
    ("item_hit_box.png", 64, 64, "plain"),
    ("item_1.png", 64, 64, "rgba"),
    ("item_2.png", 64, 64, "rgba"),
    ("double_score_icon.png", 64, 64, "rgba"),
    ("item_3.png", 64, 64, "rgba"),
    ("item_4.png", 64, 64, "rgba"),
    ("item_5.png", 64, 64, "rgba"),
    ("item_6.png", 64, 64, "rgba"),
    ("reflector_bubble.png", 64, 80, "rgba"),
    ("score_panel.png", 256, 64, "rgba"),
    ("pause_banner.png", 512, 128, "rgba"),
    ("loading_title.png", 512, 128, "rgba"),
    ("saving_title.png", 512, 128, "rgba"),
    ("progress_frame.png", 256, 64, "rgba"),
    ("progress_dot.png", 32, 32, "rgba"),
    ("progress_backdrop.png", 1024, 768, "opaque-plain"),
]

GLYPHS = ([("glyph_digit_%s.png" % c, c) for c in "0123456789"]
          + [("glyph_upper_%s.png" % c, c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
          + [("glyph_upper_AE.png", "Ä"), ("glyph_upper_UE.png", "Ü"), ("glyph_upper_OE.png", "Ö")]
          + [("glyph_lower_%s.png" % c, c) for c in "abcdefghijklmnopqrstuvwxyz"]
          + [("glyph_lower_ae.png", "ä"), ("glyph_lower_ue.png", "ü"), ("glyph_lower_oe.png", "ö")])

SOUNDS = ["click.ogg", "shot.ogg", "hit.ogg", "explosion.ogg"]


class Report:
    def __init__(self):
        self.problems = []

    def fail(self, what, why):
        self.problems.append("%s: %s" % (what, why))


def png_colour_type(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None, None
    return head[24], head[25]  # bit depth, colour type


def check_plain(rep, name, arr, opaque):
    key = np.all(arr == KEY, axis=-1)
    if opaque:
        if key.any():
            rep.fail(name, "%d magenta pixels in an opaque picture" % int(key.sum()))
        return
    if not key.any():
        rep.fail(name, "no magenta background")
    if key.all():
        rep.fail(name, "nothing drawn")
    # Pink fringe: a drawn pixel next to the key whose colour leans towards magenta.
    near = np.zeros_like(key)
    near[1:] |= key[:-1]
    near[:-1] |= key[1:]
    near[:, 1:] |= key[:, :-1]
    near[:, :-1] |= key[:, 1:]
    edge = near & ~key
    px = arr[edge].astype(int)
    pink = (px[:, 0] - px[:, 1] > 60) & (px[:, 2] - px[:, 1] > 60)
    if pink.any():
        rep.fail(name, "%d pink edge pixels" % int(pink.sum()))


def check_pictures(rep, assets):
    for name, w, h, mode in CATALOGUE + [(g, 32, 32, "rgba") for g, _ in GLYPHS]:
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.fail(name, "missing")
            continue
        depth, ctype = png_colour_type(path)
        if depth is None:
            rep.fail(name, "not a PNG")
            continue
        im = Image.open(path)
        if im.size != (w, h):
            rep.fail(name, "size %dx%d, want %dx%d" % (im.size + (w, h)))
        want_type = 6 if mode == "rgba" else 2
        if ctype != want_type or depth != 8:
            rep.fail(name, "PNG colour type %d depth %d, want type %d depth 8" % (ctype, depth, want_type))
            continue
        arr = np.asarray(im)
        if mode in ("plain", "opaque-plain"):
            check_plain(rep, name, arr, mode == "opaque-plain")
        elif mode == "rgba":
            a = arr[..., 3]
            if not (a == 0).any() and name not in ("title_logo.png",):
                rep.fail(name, "no transparent pixel")
            if not ((a > 0) & (a < 255)).any():
                rep.fail(name, "no soft alpha")


def check_glyphs(rep, assets):
    try:
        import cairo
    except ImportError:
        rep.fail("glyphs", "python3-cairo missing: metrics not checked")
        return
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4)
    c = cairo.Context(s)
    c.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(29)
    for name, ch in GLYPHS:
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            continue
        a = np.asarray(Image.open(path).convert("RGBA"))[..., 3]
        solid = a > 128
        cols = np.where(solid.any(axis=0))[0]
        rows = np.where(solid.any(axis=1))[0]
        if cols.size == 0:
            rep.fail(name, "empty glyph")
            continue
        ink_w = cols[-1] - cols[0] + 1
        advance = c.text_extents(ch.upper()).x_advance
        if ch == ch.upper():
            if cols[0] > 3:
                rep.fail(name, "ink starts at x %d, not at the left edge" % cols[0])
            if abs(ink_w - advance) > 4 and ch not in "IJ1":
                rep.fail(name, "ink width %d vs advance %.0f" % (ink_w, advance))
            if ch not in "QJ" and not 25 <= rows[-1] <= 29:
                rep.fail(name, "baseline at row %d" % rows[-1])
        else:
            if ink_w > advance + 3:
                rep.fail(name, "small letter wider (%d) than its capital's advance %.0f" % (ink_w, advance))
            if ch in "aceomnrsuvwxz" and rows[0] < 9:
                rep.fail(name, "small letter reaches row %d (as tall as a capital)" % rows[0])


def ogg_info(path):
    """(channels, rate, seconds) from the Vorbis identification header and the last granule."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"OggS":
        return None
    i = data.find(b"\x01vorbis")
    if i < 0:
        return None
    channels = data[i + 11]
    rate = struct.unpack("<I", data[i + 12:i + 16])[0]
    last = data.rfind(b"OggS")
    granule = struct.unpack("<q", data[last + 6:last + 14])[0]
    return channels, rate, granule / rate


def check_sounds(rep, assets, data):
    for name in SOUNDS:
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.fail(name, "missing")
            continue
        info = ogg_info(path)
        if info is None:
            rep.fail(name, "not Ogg Vorbis")
            continue
        ch, rate, secs = info
        if rate != 44100:
            rep.fail(name, "rate %d" % rate)
        if not 0.02 <= secs <= 2.5:
            rep.fail(name, "length %.2f s" % secs)
    music = os.path.join(data, "Varnex Data", "RT_Musik.ogg")
    info = ogg_info(music) if os.path.isfile(music) else None
    if info is None:
        rep.fail("RT_Musik.ogg", "missing or not Ogg Vorbis")
    else:
        ch, rate, secs = info
        if rate != 44100 or not 90 <= secs <= 180:
            rep.fail("RT_Musik.ogg", "rate %d, length %.1f s" % (rate, secs))


def check_data(rep, data):
    folder = os.path.join(data, "Varnex Data")
    for i in range(8):
        path = os.path.join(folder, "Universe%d.png" % i)
        if not os.path.isfile(path):
            rep.fail(path, "missing")
            continue
        im = Image.open(path)
        if im.size != (1024, 768) or im.mode != "RGB":
            rep.fail(path, "%s %s" % (im.size, im.mode))
    icon = os.path.join(data, "VarnexIcon.png")
    if not os.path.isfile(icon):
        rep.fail(icon, "missing")
    ini = os.path.join(folder, "Optionen.ini")
    want = {"musik": "25", "treffer": "75", "schuss": "50", "klicks": "25", "eintrag1": "0",
            "eintrag2": "0", "anzahl": "7", "datei": "Varnex Data\\RT_Musik.ogg"}
    try:
        text = open(ini, "rb").read().decode("latin-1")
    except OSError:
        rep.fail(ini, "missing")
        return
    got = {}
    for line in text.splitlines():
        if "=" in line and not line.lstrip().startswith(("[", ";")):
            k, v = line.split("=", 1)
            got[k.strip().lower()] = v.strip()
    for k, v in want.items():
        if got.get(k) != v:
            rep.fail("Optionen.ini", "%s = %r, want %r" % (k, got.get(k), v))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = ap.parse_args()
    assets = os.path.join(args.root, "assets")
    data = os.path.join(args.root, "data")
    rep = Report()
    check_pictures(rep, assets)
    check_glyphs(rep, assets)
    check_sounds(rep, assets, data)
    check_data(rep, data)
    pngs = [f for f in os.listdir(assets) if f.endswith(".png")] if os.path.isdir(assets) else []
    expected = {n for n, *_ in CATALOGUE} | {g for g, _ in GLYPHS}
    for extra in sorted(set(pngs) - expected):
        rep.fail(extra, "not in the catalogue")
    for p in rep.problems:
        print(p)
    print("%d pictures, %d sounds checked: %s" % (len(expected), len(SOUNDS) + 1,
                                                 "OK" if not rep.problems else "%d problems" % len(rep.problems)))
    return 1 if rep.problems else 0


if __name__ == "__main__":
    sys.exit(main())
