"""Lettering: the 68 glyph cells and large chrome titles."""
import cairo
import numpy as np

from common import (FONT, context, empty_layer, layer_from_surface, linear, over, surface,
                    add_glow, rgb)

GLYPH_SIZE = 29  # bold 22 pt at 96 dpi: the text layout advances by these widths
GLYPH_BASELINE = 27

GLYPH_CHARS = ([("digit_" + c, c) for c in "0123456789"]
               + [("upper_" + c, c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
               + [("upper_AE", "Ä"), ("upper_UE", "Ü"), ("upper_OE", "Ö")]
               + [("lower_" + c, c) for c in "abcdefghijklmnopqrstuvwxyz"]
               + [("lower_ae", "ä"), ("lower_ue", "ü"), ("lower_oe", "ö")])

CHROME = [(0.0, rgb("#f4ffff")), (0.42, rgb("#9fe4ff")), (0.5, rgb("#1d4f8a")),
          (0.58, rgb("#2f7fc8")), (1.0, rgb("#bff3ff"))]
GOLD = [(0.0, rgb("#fffbe0")), (0.42, rgb("#ffd36a")), (0.5, rgb("#8a3c08")),
        (0.6, rgb("#d8700f")), (1.0, rgb("#ffe6a0"))]


def _squash_descender(ctx, baseline, factor):
    """Shortens everything below the baseline so descenders stay inside the 32-pixel cell."""
    path = ctx.copy_path()
    ctx.new_path()
    for kind, pts in path:
        p = [(x, baseline + (y - baseline) * factor if y > baseline else y)
             for x, y in zip(pts[0::2], pts[1::2])]
        if kind == cairo.PATH_MOVE_TO:
            ctx.move_to(*p[0])
        elif kind == cairo.PATH_LINE_TO:
            ctx.line_to(*p[0])
        elif kind == cairo.PATH_CURVE_TO:
            ctx.curve_to(*p[0], *p[1], *p[2])
        else:
            ctx.close_path()


def glyph_advance(ch):
    s = surface(4, 4)
    c = cairo.Context(s)
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(GLYPH_SIZE)
    return c.text_extents(ch.upper()).x_advance


def glyph_cell(ch):
    """32x32 premultiplied layer of one glyph: chrome-cyan gradient, dark outline, faint glow."""
    surf = surface(32, 32)
    ctx = context(surf)
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(GLYPH_SIZE)
    ext = ctx.text_extents(ch)
    x0 = max(1.0, 1.0 - ext.x_bearing)
    if ch != ch.upper():
        # A small letter advances as far as its capital: centre it in that width so words keep
        # an even rhythm.
        x0 += max(0, round((ctx.text_extents(ch.upper()).x_advance - ext.x_advance) / 2))
    ctx.move_to(x0, GLYPH_BASELINE)
    ctx.text_path(ch)
    if ext.y_bearing + ext.height > 3:
        _squash_descender(ctx, GLYPH_BASELINE, 0.62)
    path = ctx.copy_path()

    # Outline under the fill: only its outer half shows.
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(2.6)
    ctx.set_source_rgba(*rgb("#04101f"))
    ctx.stroke()
    outline = layer_from_surface(surf)

    fill_surf = surface(32, 32)
    f = context(fill_surf)
    f.append_path(path)
    top = GLYPH_BASELINE - 20
    f.set_source(linear(0, top, 0, GLYPH_BASELINE, CHROME))
    f.fill_preserve()
    # A thin bright rim on the upper edges reads as metal at this size.
    f.set_source(linear(0, top, 0, GLYPH_BASELINE, [(0, (1, 1, 1, 0.55)), (0.45, (1, 1, 1, 0.0))]))
    f.set_line_width(0.8)
    f.stroke()
    fill = layer_from_surface(fill_surf)

    lay = over(fill, outline)
    lay = add_glow(lay, outline[..., 3], (0.15, 0.65, 1.0), 1.2, 0.35)
    return lay


def title_text(w, h, text, size, cx, baseline, palette=CHROME, spacing=0.0, skew=0.0,
               outline=3.0, glow_colour=(0.1, 0.6, 1.0), glow_radius=6.0, glow_strength=0.9,
               max_width=None, weight=cairo.FONT_WEIGHT_BOLD):
    """Large lettering centred on cx: gradient fill, dark outline and a soft coloured glow."""
    def build(ctx, size):
        ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, weight)
        ctx.set_font_size(size)
        adv = [ctx.text_extents(c).x_advance for c in text]
        total = sum(adv) + spacing * (len(text) - 1)
        return adv, total

    probe = context(surface(4, 4))
    adv, total = build(probe, size)
    if max_width and total > max_width:
        size = size * max_width / total
        adv, total = build(probe, size)
    cap = probe.text_extents("H").height

    def draw_path(ctx):
        ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, weight)
        ctx.set_font_size(size)
        ctx.save()
        ctx.transform(cairo.Matrix(1, 0, -skew, 1, skew * baseline, 0))
        x = cx - total / 2
        for c, a in zip(text, adv):
            ctx.move_to(x, baseline)
            ctx.text_path(c)
            x += a + spacing
        ctx.restore()

    s_out = surface(w, h)
    c = context(s_out)
    draw_path(c)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_width(outline * 2)
    c.set_source_rgba(*rgb("#030a16"))
    c.stroke()
    out_layer = layer_from_surface(s_out)

    s_fill = surface(w, h)
    f = context(s_fill)
    draw_path(f)
    f.set_source(linear(0, baseline - cap, 0, baseline, palette))
    f.fill_preserve()
    f.set_source(linear(0, baseline - cap, 0, baseline,
                        [(0, (1, 1, 1, 0.8)), (0.4, (1, 1, 1, 0.0)), (1, (1, 1, 1, 0.25))]))
    f.set_line_width(max(1.0, size / 60))
    f.stroke()
    fill_layer = layer_from_surface(s_fill)

    lay = over(fill_layer, out_layer)
    if glow_strength > 0:
        base = empty_layer(w, h)
        base = add_glow(base, out_layer[..., 3], glow_colour, glow_radius, glow_strength)
        lay = over(lay, base)
    return lay
