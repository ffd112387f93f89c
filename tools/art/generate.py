#!/usr/bin/python3
"""Writes every embedded picture and sound into assets/ and the data folder files into data/.

Deterministic: fixed seeds everywhere, so a re-run reproduces the committed files.
Usage: generate.py [--root REPO] [--only pictures|sounds|data]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402

import backdrops  # noqa: E402
import blasts  # noqa: E402
import bubbles  # noqa: E402
import enemy_shots  # noqa: E402
import items  # noqa: E402
import missile  # noqa: E402
import ships  # noqa: E402
import shots  # noqa: E402
import ui  # noqa: E402
from common import save_plain, save_rgb, save_rgba  # noqa: E402
from textart import CHROME, GLYPH_CHARS, glyph_cell, title_text  # noqa: E402

DEFAULT_SETTINGS = (
    "[Sound]\r\n"
    "Musik = 25\r\n"
    "Treffer = 75\r\n"
    "Schuss = 50\r\n"
    "Klicks = 25\r\n"
    "[Menue]\r\n"
    "Eintrag1 = 0\r\n"
    "Eintrag2 = 0\r\n"
    "[Karten]\r\n"
    "Anzahl = 7\r\n"
    "[Hintergrundmusik]\r\n"
    "Datei = Varnex Data\\RT_Musik.ogg\r\n"
)

ORB_GREEN = [(0, (0.05, 0.35, 0.05)), (0.5, (0.3, 1.0, 0.3)), (0.8, (0.8, 1.0, 0.6)), (1, (1, 1, 1))]
ORB_VIOLET = [(0, (0.25, 0.05, 0.45)), (0.5, (0.65, 0.3, 1.0)), (0.8, (0.9, 0.7, 1.0)), (1, (1, 1, 1))]
# The boss's shot: core, hot, rim and glow colours.
BOSS_SHOT = ((1, 0.95, 0.7), (1.0, 0.2, 0.35), (0.75, 0.0, 0.18), (1.0, 0.1, 0.3))
# Volley shots by picture number: the comet's half width, tip and tail end, its core, mid and
# outer colours, glow strength and radius; the enemy ring's radius.
VOLLEY_SHOTS = {
    2: (3.3, 0.8, 15.2, (1, 1, 0.85), (1.0, 0.55, 0.1), (0.85, 0.12, 0.02), 0.9, 4.6, 4.1),
    3: (2.8, 1.0, 14.6, (1, 1, 0.9), (0.5, 1.0, 0.3), (0.05, 0.55, 0.1), 0.8, 4.4, 3.8),
    4: (2.3, 1.2, 14.0, (1, 1, 1), (0.45, 0.85, 1.0), (0.1, 0.35, 0.95), 0.7, 4.2, 3.5),
}


def pictures(assets):
    def rgba(name, layer):
        save_rgba(os.path.join(assets, name), layer)

    def plain(name, layer):
        save_plain(os.path.join(assets, name), layer)

    for name, ch in GLYPH_CHARS:
        rgba("glyph_%s.png" % name, glyph_cell(ch))

    rgba("button_normal.png", ui.button(False))
    rgba("button_lit.png", ui.button(True))
    rgba("list_banner.png", ui.list_banner())
    rgba("title_logo.png", ui.title_logo())
    rgba("mouse_cursor.png", ui.mouse_cursor())
    rgba("name_entry_banner.png", ui.name_entry_banner())
    rgba("hit_point_bar.png", ui.hit_point_bar())
    rgba("gauge_frame.png", ui.gauge_frame())
    rgba("shield_bar.png", ui.shield_bar())
    rgba("score_label.png", ui.score_label())
    # Shot pictures 4, 3, 2 are the player's volleys of rising strength: a pointed head and a
    # fading tail tell which way each one flies. 1 is the boss's homing shot, the strongest in
    # the game; 7 is the player's missile. The enemies fire the same kinds as enemy_shot_1 to 7:
    # the hue of their kind, a silhouette of their own (rings and spiked collars), a black rim.
    rgba("shot_1.png", shots.plasma_mine(*BOSS_SHOT))
    for n, (half_width, tip, end, core, mid, outer, glow_strength, glow_radius, _) in VOLLEY_SHOTS.items():
        rgba("shot_%d.png" % n, shots.comet(half_width, tip, 5.0, end, core, mid, outer, glow_strength, glow_radius))
    rgba("shot_5.png", shots.orb(ORB_GREEN, 5))
    rgba("shot_6.png", shots.orb(ORB_VIOLET, 6, swirl=4))
    rgba("shot_7.png", missile.missile())
    rgba("enemy_shot_1.png", enemy_shots.mine(*BOSS_SHOT))
    for n, (_, _, _, core, mid, outer, _, _, ring_radius) in VOLLEY_SHOTS.items():
        rgba("enemy_shot_%d.png" % n, enemy_shots.ring(ring_radius, core, mid, outer))
    rgba("enemy_shot_5.png", enemy_shots.orb(ORB_GREEN, 5))
    rgba("enemy_shot_6.png", enemy_shots.orb(ORB_VIOLET, 6, spikes=7))
    rgba("enemy_shot_7.png", enemy_shots.missile())
    rgba("shield_bubble.png", bubbles.shield_bubble())
    plain("ship_body.png", ships.ship_body())
    plain("side_cannon.png", ships.side_cannon())
    rgba("slider_track.png", ui.slider_track())
    rgba("slider_arrow.png", ui.slider_arrow(False))
    rgba("slider_knob.png", ui.slider_knob())
    rgba("slider_arrow_lit.png", ui.slider_arrow(True))
    plain("enemy_0.png", ships.boss())
    plain("enemy_1.png", ships.enemy_destroyer())
    plain("enemy_2.png", ships.enemy_gunship())
    plain("enemy_3.png", ships.enemy_dart())
    plain("enemy_4.png", ships.enemy_manta())
    plain("enemy_5.png", ships.enemy_crab())
    plain("enemy_6.png", ships.enemy_ring())
    plain("enemy_7.png", ships.enemy_visitor())
    rgba("big_explosion.png", blasts.explosion())
    rgba("spark.png", blasts.spark())
    rgba("missile_icon.png", missile.missile_icon())
    plain("shot_hit_box.png", ships.hit_disc(8, 4.0))
    plain("item_hit_box.png", ships.hit_disc(64, 30.0))
    rgba("item_1.png", items.item_points())
    rgba("item_2.png", items.item_double())
    rgba("double_score_icon.png", items.double_score_icon())
    rgba("item_3.png", items.item_shield())
    rgba("item_4.png", items.item_minus5())
    rgba("item_5.png", items.item_minus10())
    rgba("item_6.png", items.item_reflector())
    rgba("reflector_bubble.png", bubbles.reflector_bubble())
    rgba("score_panel.png", ui.score_panel())
    rgba("pause_banner.png", ui.pause_banner())
    rgba("loading_title.png", ui.big_title("LADEN"))
    rgba("saving_title.png", ui.big_title("SPEICHERN"))
    rgba("progress_frame.png", ui.progress_frame())
    rgba("progress_dot.png", ui.progress_dot())
    save_plain(os.path.join(assets, "progress_backdrop.png"),
               np.concatenate([backdrops.progress_backdrop(), np.ones((768, 1024, 1), np.float32)], axis=-1))
    save_rgb(os.path.join(assets, "splash.png"), splash_picture())


def splash_picture():
    ship = ships.scaled(ships.ship_body, 4)
    title = title_text(1024, 260, "VARNEX", 190, 512, 200, palette=CHROME, spacing=16, skew=0.18,
                       outline=6, glow_radius=16, glow_strength=1.0)
    enemies = [(ships.scaled(ships.enemy_manta, 2), 180, 300), (ships.scaled(ships.enemy_dart, 2), 790, 330),
               (ships.scaled(ships.enemy_crab, 1), 330, 420), (ships.scaled(ships.enemy_ring, 1), 680, 440)]
    return backdrops.splash(ship, title, enemies)


def data_files(data):
    folder = os.path.join(data, "Varnex Data")
    os.makedirs(folder, exist_ok=True)
    for i in range(8):
        save_rgb(os.path.join(folder, "Universe%d.png" % i), backdrops.universe(i))
    with open(os.path.join(folder, "Optionen.ini"), "wb") as f:
        f.write(DEFAULT_SETTINGS.encode("latin-1"))
    save_rgba(os.path.join(data, "VarnexIcon.png"), backdrops.icon(ships.scaled(ships.ship_body, 1)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    ap.add_argument("--only", choices=["pictures", "sounds", "data"])
    args = ap.parse_args()
    assets = os.path.join(args.root, "assets")
    data = os.path.join(args.root, "data")
    if args.only in (None, "pictures"):
        pictures(assets)
    if args.only in (None, "data"):
        data_files(data)
    if args.only in (None, "sounds"):
        import audio
        audio.sounds(assets)
        audio.music(os.path.join(data, "Varnex Data", "RT_Musik.ogg"))


if __name__ == "__main__":
    main()
