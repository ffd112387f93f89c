"""The glyph cells against the font's metrics: capitals from the left edge and as wide as their
advance on the baseline, small letters inside their capital's advance and below a capital's height."""
import os

import numpy as np
from PIL import Image

from check_catalogue import GLYPHS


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
