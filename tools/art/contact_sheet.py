#!/usr/bin/python3
"""Contact sheet of the pictures a player must read in a split second: the shots as they rise
and as they fall (the same picture turned half a turn), the orbs and the missile, and the items,
each enlarged on a dark and on a bright patch of a real backdrop.

Usage: contact_sheet.py [--root REPO] [--out PNG]
"""
import argparse
import os

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
BG = (14, 16, 24)


def _font(size):
    try:
        return ImageFont.truetype(FONT_PATH, size)
    except OSError:
        return ImageFont.load_default()


def _tile(pic, scale, backdrop, box):
    """pic enlarged without smoothing, over a crop of the backdrop."""
    big = pic.resize((pic.width * scale, pic.height * scale), Image.NEAREST)
    bg = backdrop.crop(box).resize(big.size, Image.BILINEAR).convert("RGBA")
    bg.alpha_composite(big)
    return bg.convert("RGB")


def sheet(root):
    assets = os.path.join(root, "assets")
    dark_src = Image.open(os.path.join(root, "data", "Varnex Data", "Universe2.png")).convert("RGB")
    bright = Image.new("RGB", (64, 64), (205, 212, 222))

    def load(name):
        return Image.open(os.path.join(assets, name)).convert("RGBA")

    shots = [("shot_%d" % i, load("shot_%d.png" % i)) for i in (4, 3, 2, 1)]
    orbs = [("shot_%d" % i, load("shot_%d.png" % i)) for i in (5, 6, 7)] + [("missile_icon", load("missile_icon.png"))]
    items = ([("item_%d" % i, load("item_%d.png" % i)) for i in (1, 2, 3, 6)]
             + [("double_score_icon", load("double_score_icon.png"))]
             + [("item_%d" % i, load("item_%d.png" % i)) for i in (4, 5)])

    rows = []
    # Shots: player (rising) and enemy (the same picture turned half a turn), on dark and bright.
    cells = []
    for name, pic in shots:
        turned = pic.rotate(180)
        for label, p in ((name + " up", pic), (name + " down", turned)):
            cells.append((label, [_tile(p, 6, dark_src, (300, 200, 316, 216)), _tile(p, 6, bright, (0, 0, 16, 16))]))
    rows.append(("shots: rising (player) and turned (enemy)", cells))
    rows.append(("orbs, missile and its stock icon",
                 [(n, [_tile(p, 3, dark_src, (500, 300, 532, 332)), _tile(p, 3, bright, (0, 0, 32, 32))])
                  for n, p in orbs]))
    rows.append(("items: good, then penalties",
                 [(n, [_tile(p, 2, dark_src, (600, 400, 664, 464)), _tile(p, 2, bright, (0, 0, 64, 64))])
                  for n, p in items]))

    pad, label_h, head_h = 12, 18, 26
    widths = [sum(max(t.width for t in tiles) + pad for _, tiles in cells) + pad for _, cells in rows]
    heights = [head_h + max(sum(t.height for t in tiles) + 4 for _, tiles in cells) + label_h + pad
               for _, cells in rows]
    out = Image.new("RGB", (max(widths), sum(heights) + pad), BG)
    d = ImageDraw.Draw(out)
    head, small = _font(16), _font(11)
    y = pad
    for (title, cells), h in zip(rows, heights):
        d.text((pad, y), title, fill=(200, 220, 240), font=head)
        x = pad
        for label, tiles in cells:
            ty = y + head_h
            for t in tiles:
                out.paste(t, (x, ty))
                ty += t.height + 4
            d.text((x, ty), label, fill=(150, 165, 185), font=small)
            x += max(t.width for t in tiles) + pad
        y += h
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root_default = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=root_default)
    ap.add_argument("--out", default=None)
    args = ap.parse_args()
    out = args.out or os.path.join(args.root, "docs", "contact-sheet.png")
    sheet(args.root).save(out, optimize=True)
    print("contact sheet written to", out)


if __name__ == "__main__":
    main()
