#!/usr/bin/python3
"""Checks the generated art against the asset contract: names, sizes, modes, keyed edges, glyph
metrics, sounds and the data folder, and what a player reads at a glance: glows inside their
cells, shots that show which way they fly, own and enemy shots apart at phone size, the items' colours, the gauge frame's see-through
field, the hit and explosion sounds, a busy fight's mix and the music loop. Prints every problem
and exits 1 if there is any (77 when numpy or PIL is missing).

Usage: check_assets.py [--root REPO] [--figures]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:  # every check below needs them
    import numpy  # noqa: F401
    from PIL import Image  # noqa: F401
except ImportError as missing:  # the test run skips the check rather than fail on a bare machine
    print("check_assets: %s (scripts/install-deps installs it): skipped" % missing)
    sys.exit(77)

from check_catalogue import CATALOGUE, GLYPHS, SOUNDS  # noqa: E402
from check_files import check_data, check_pictures, check_sounds  # noqa: E402
from check_glyphs import check_glyphs  # noqa: E402
from check_mix import check_mix  # noqa: E402
from check_readability import check_readability  # noqa: E402
from check_shot_sides import MIN_DIFFERENCE, check_shot_sides  # noqa: E402


class Report:
    def __init__(self):
        self.problems = []

    def fail(self, what, why):
        self.problems.append("%s: %s" % (what, why))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    ap.add_argument("--figures", action="store_true", help="print the measured sound and shot figures")
    args = ap.parse_args()
    assets = os.path.join(args.root, "assets")
    data = os.path.join(args.root, "data")
    rep = Report()
    check_pictures(rep, assets)
    check_glyphs(rep, assets)
    check_sounds(rep, assets, data)
    check_data(rep, data)
    check_readability(rep, assets)
    sides = check_shot_sides(rep, assets)
    figures = check_mix(rep, assets, data)
    if args.figures and figures:
        for k, v in figures.items():
            print("%s: %s" % (k, v))
    if args.figures:
        for what, (grey, colour, ratio) in sides.items():
            print("own and enemy shot, %s, at phone size: grey %.2f, colour %.2f (at least %.2f); "
                  "enemy's brightness %.2f of the own" % (what, grey, colour, MIN_DIFFERENCE, ratio))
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
