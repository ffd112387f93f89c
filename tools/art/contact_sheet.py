#!/usr/bin/python3
"""Contact sheet of the pictures a player must read in a split second: each shot as the player's
and as the enemies' (as the game draws them), enlarged and at phone size, the orbs and the
missiles, and the items, each on a dark and on a bright patch of a real backdrop.

Usage: contact_sheet.py [--root REPO] [--out PNG]
"""
import argparse
import os

from PIL import Image, ImageDraw, ImageFont

from check_shot_sides import PAIRS, PHONE_SCALE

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

    def drawn(name, turned):
        pic = load(name)
        return pic.rotate(180) if turned else pic

    def phone(pic, backdrop, box):
        """pic at 0.54 of its size over the backdrop, as a phone shows it, then enlarged."""
        bg = backdrop.crop(box).convert("RGBA")
        bg.alpha_composite(pic, ((bg.width - pic.width) // 2, (bg.height - pic.height) // 2))
        small = bg.resize((round(bg.width * PHONE_SCALE), round(bg.height * PHONE_SCALE)), Image.BOX)
        return small.resize((small.width * 6, small.height * 6), Image.NEAREST).convert("RGB")

    pairs = [(own, own_turned, enemy, enemy_turned) for _, own, own_turned, enemy, enemy_turned in PAIRS]
    small_pairs = [p for p in pairs if load(p[0]).width == 16]
    large_pairs = [p for p in pairs if load(p[0]).width == 32]
    items = ([("item_%d" % i, load("item_%d.png" % i)) for i in (1, 2, 3, 6)]
             + [("double_score_icon", load("double_score_icon.png"))]
             + [("item_%d" % i, load("item_%d.png" % i)) for i in (4, 5)])

    def side_by_side(selection, scale, size, box):
        cells = []
        for own, own_turned, enemy, enemy_turned in selection:
            for label, pic in ((own[:-4], drawn(own, own_turned)), (enemy[:-4], drawn(enemy, enemy_turned))):
                cells.append((label, [_tile(pic, scale, dark_src, box), _tile(pic, scale, bright, (0, 0, size, size))]))
        return cells

    rows = [("shots: the player's (rising) and the enemies' (falling), as drawn",
             side_by_side(small_pairs, 6, 16, (300, 200, 316, 216))),
            ("orbs and missiles: the player's and the enemies'", side_by_side(large_pairs, 3, 32, (500, 300, 532, 332)))]
    # At phone size the direction is gone: the silhouettes must tell the sides apart.
    cells = []
    for own, own_turned, enemy, enemy_turned in pairs:
        for label, pic in ((own[:-4], drawn(own, own_turned)), (enemy[:-4], drawn(enemy, enemy_turned))):
            cells.append((label, [phone(pic, dark_src, (300, 200, 340, 240))]))
    rows.append(("the same at phone size (0.54), enlarged", cells))
    rows.append(("missile stock icon", [("missile_icon", [_tile(load("missile_icon.png"), 3, dark_src, (500, 300, 532, 332)),
                                                          _tile(load("missile_icon.png"), 3, bright, (0, 0, 32, 32))])]))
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
