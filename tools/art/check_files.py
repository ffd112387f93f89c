"""The files as the game loads them: pictures of the catalogued size and PNG colour type, keyed
sprites with a clean magenta edge, soft-alpha sprites with soft alpha, Ogg Vorbis sounds of the
right rate and length, and the data folder's backdrops, icon and default settings."""
import os
import struct

import numpy as np
from PIL import Image

from check_catalogue import CATALOGUE, GLYPHS, SOUNDS

KEY = (255, 0, 255)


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
