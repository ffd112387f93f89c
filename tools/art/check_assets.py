#!/usr/bin/python3
"""Checks the generated art against the asset contract: names, sizes, modes, keyed edges, glyph
metrics, sounds and the data folder, and what a player reads at a glance: glows inside their
cells, shots that show which way they fly, the items' colours, the gauge frame's see-through
field, the hit and explosion sounds, a busy fight's mix and the music loop. Prints every problem
and exits 1 if there is any (77 when numpy or PIL is missing).

Usage: check_assets.py [--root REPO] [--figures]
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import wave

try:
    import numpy as np
    from PIL import Image
except ImportError as missing:  # the test run skips the check rather than fail on a bare machine
    print("check_assets: %s (scripts/install-deps installs it): skipped" % missing)
    sys.exit(77)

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


# ---- what a player must read at a glance -------------------------------------------------------

# Pictures with a soft glow: the glow must fade to nothing inside the cell, or its cut edge shows
# as a faint square or line on a bright backdrop.
GLOW_PICTURES = (["shot_%d.png" % i for i in range(1, 8)] + ["item_%d.png" % i for i in range(1, 7)]
                 + ["title_logo.png", "double_score_icon.png", "missile_icon.png", "spark.png",
                    "big_explosion.png"])
# Shot pictures that also fly turned half a turn as enemy shots.
TURNED_SHOTS = ["shot_2.png", "shot_3.png", "shot_4.png"]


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
    boss = weight("shot_1.png")
    for name in TURNED_SHOTS:
        if boss < 1.2 * weight(name):
            rep.fail("shot_1.png", "not clearly bigger and brighter than %s" % name)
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


# ---- sounds as they are heard ----------------------------------------------------------------

def decode_ogg(path):
    """float array (n, channels) in -1..1, with oggdec (vorbis-tools)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        with wave.open(wav, "rb") as w:
            n, ch = w.getnframes(), w.getnchannels()
            pcm = np.frombuffer(w.readframes(n), "<i2").reshape(-1, ch)
    return pcm.astype(np.float64) / 32768.0


def band_share(x, rate, lo, hi, seconds=0.1):
    """Share of the energy of the first seconds of x between lo and hi Hz."""
    seg = x[:int(seconds * rate)]
    if seg.ndim == 2:
        seg = seg.mean(axis=1)
    spectrum = np.abs(np.fft.rfft(seg)) ** 2
    f = np.fft.rfftfreq(seg.size, 1 / rate)
    return spectrum[(f >= lo) & (f < hi)].sum() / spectrum.sum()


RATE = 44100
FPS = 60


def pan_gains(pan):
    """Left and right gains of the engine's pan -100..100 as the mixer applies them: the far side
    is attenuated by 10000 - 2000 log10(1000 (100 - |pan|)) hundredths of a dB."""
    m = min(abs(int(pan)), 100)
    if m == 0:
        return 1.0, 1.0
    t = 10000 if m == 100 else 2000 * np.log10(1000.0 * (100 - m))
    far = np.round(255 * 10 ** (-(10000 - t) / 2000)) / 255
    return (far, 1.0) if pan > 0 else (1.0, far)


def busy_scene(sounds, music, start_s, seconds=20.0, seed=6):
    """Stereo mix of a busy level-6 fight as the mixer makes it with every volume at 100: each
    sound at full gain with the pan of where it happens, summed with the music and not clipped.
    The player fires a three-shot volley every 12 frames as it sweeps the field, an enemy bursts about once a
    second (sometimes two at once: a volley and a missile), the ship is hit about every 1.5 s."""
    rng = np.random.default_rng(seed)
    n = int(seconds * RATE)
    start = int(start_s * RATE)
    idx = (start + np.arange(n)) % music.shape[0]
    out = music[idx].copy()

    def add(frame, snd, x):
        at = int(frame * RATE / FPS)
        take = min(snd.shape[0], n - at)
        if take > 0:
            left, right = pan_gains(round(x * 150 / 1024 - 75))
            out[at:at + take, 0] += snd[:take, 0] * left
            out[at:at + take, 1] += snd[:take, -1] * right

    frames = int(seconds * FPS)
    ship = lambda f: 512 + 300 * np.sin(f / 90.0)
    for f in range(0, frames, 12):
        for _ in range(3):  # from level 3 on a volley is three shots, each with its sound
            add(f, sounds["shot.ogg"], ship(f))
    f = int(rng.integers(0, 30))
    while f < frames:
        add(f, sounds["explosion.ogg"], rng.uniform(100, 924))
        if rng.random() < 0.2:
            add(f + int(rng.integers(0, 6)), sounds["explosion.ogg"], rng.uniform(100, 924))
        f += int(rng.integers(30, 90))
    f = int(rng.integers(0, 60))
    while f < frames:
        add(f, sounds["hit.ogg"], ship(f))
        f += int(rng.integers(50, 130))
    return out


def loop_wrap_rms_db(music, seconds=8.0):
    """RMS (dBFS) of the last and the first seconds of the loop: what is heard across the wrap."""
    k = int(seconds * RATE)
    rms = lambda s: 20 * np.log10(np.sqrt(np.mean(s ** 2)) + 1e-12)
    return rms(music[-k:]), rms(music[:k])


def check_mix(rep, assets, data):
    try:
        sounds = {n: decode_ogg(os.path.join(assets, n)) for n in SOUNDS}
        music = decode_ogg(os.path.join(data, "Varnex Data", "RT_Musik.ogg"))
    except (OSError, subprocess.CalledProcessError) as e:
        rep.fail("sounds", "cannot decode with oggdec: %s" % e)
        return
    bright = band_share(sounds["hit.ogg"], RATE, 1200, 9600)
    if bright < 0.5:
        rep.fail("hit.ogg", "only %.0f %% of its first 100 ms lie between 1.2 and 9.6 kHz" % (100 * bright))
    crackle = band_share(sounds["explosion.ogg"], RATE, 300, 3000, seconds=0.4)
    if crackle < 0.2:
        rep.fail("explosion.ogg", "only %.0f %% of its first 400 ms lie between 0.3 and 3 kHz" % (100 * crackle))
    # Headroom: the loudest stretches of the music under a busy fight must not clip.
    step = 4.0
    peak = max(np.abs(busy_scene(sounds, music, s)).max()
               for s in np.arange(0, music.shape[0] / RATE, step * 5))
    if peak >= 0.97:
        rep.fail("mix", "busy play at volume 100 peaks at %.2f (clipping at 1.0)" % peak)
    last, first = loop_wrap_rms_db(music)
    if abs(last - first) > 4.0:
        rep.fail("RT_Musik.ogg", "the loop jumps from %.1f to %.1f dB RMS at the wrap" % (last, first))
    if music.shape[1] == 2:
        corr = np.corrcoef(music[:, 0], music[:, 1])[0, 1]
        if corr > 0.95:
            rep.fail("RT_Musik.ogg", "nearly mono: left/right correlation %.3f" % corr)
    return {"hit bright share": bright, "explosion 0.3-3 kHz share": crackle, "busy mix peak": peak,
            "loop end/start dB": (round(last, 1), round(first, 1)),
            "stereo correlation": corr if music.shape[1] == 2 else 1.0}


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
    ap.add_argument("--figures", action="store_true", help="print the measured sound figures")
    args = ap.parse_args()
    assets = os.path.join(args.root, "assets")
    data = os.path.join(args.root, "data")
    rep = Report()
    check_pictures(rep, assets)
    check_glyphs(rep, assets)
    check_sounds(rep, assets, data)
    check_data(rep, data)
    check_readability(rep, assets)
    figures = check_mix(rep, assets, data)
    if args.figures and figures:
        for k, v in figures.items():
            print("%s: %s" % (k, v))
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
