#!/usr/bin/python3
"""The phone-size check of own and enemy shots fails what a player could not tell apart: the
same picture for both sides (as the game had it), a difference in colour alone, and an enemy
shot made hard to see; the committed pictures pass."""
import os
import shutil
import sys
import tempfile
import unittest

try:
    import numpy as np
    from PIL import Image
except ImportError as missing:  # skipped on a bare machine, as the art check is
    print("shot_sides_test: %s (scripts/install-deps installs it): skipped" % missing)
    sys.exit(77)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

from check_shot_sides import PAIRS, check_shot_sides  # noqa: E402


class Report:
    def __init__(self):
        self.problems = []

    def fail(self, what, why):
        self.problems.append((what, why))


def rgba(path):
    return np.asarray(Image.open(path).convert("RGBA")).astype(np.float64)


def write(path, px):
    Image.fromarray(np.clip(px + 0.5, 0, 255).astype(np.uint8), "RGBA").save(path)


def same_grey_other_hue(px):
    """The picture in another hue of the same luminance: only its colour differs."""
    luma = px[..., :3] @ np.array([0.2126, 0.7152, 0.0722])
    out = px.copy()
    out[..., 0] = np.clip(luma * 1.6, 0, 255)
    out[..., 2] = np.clip(luma * 0.4, 0, 255)
    out[..., 1] = np.clip((luma - 0.2126 * out[..., 0] - 0.0722 * out[..., 2]) / 0.7152, 0, 255)
    return out


class ShotSides(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="shot-sides-")
        self.addCleanup(shutil.rmtree, self.folder)
        for _, own, _, enemy, _ in PAIRS:
            shutil.copy(os.path.join(ROOT, "assets", own), self.folder)
            shutil.copy(os.path.join(ROOT, "assets", enemy), self.folder)

    def enemies_from_own(self, change):
        # The game drew both sides from the player's picture file (turning some entries).
        for _, own, _, enemy, _ in PAIRS:
            write(os.path.join(self.folder, enemy), change(rgba(os.path.join(self.folder, own))))

    def failures(self):
        rep = Report()
        check_shot_sides(rep, self.folder)
        return rep.problems

    def test_the_committed_pictures_pass(self):
        self.assertEqual(self.failures(), [])

    def test_rejected_enemy_pictures(self):
        cases = [
            ("the player's pictures", lambda px: px, ["grey", "colour"]),
            ("another hue only", same_grey_other_hue, ["grey"]),
            ("a faint copy", lambda px: px * np.array([1, 1, 1, 0.3]), ["harder to see"]),
        ]
        for what, change, reasons in cases:
            with self.subTest(what):
                self.enemies_from_own(change)
                problems = self.failures()
                for _, _, _, enemy, _ in PAIRS:
                    why = " ".join(w for name, w in problems if name == enemy)
                    for reason in reasons:
                        self.assertIn(reason, why, "%s: %s" % (what, enemy))


if __name__ == "__main__":
    unittest.main()
