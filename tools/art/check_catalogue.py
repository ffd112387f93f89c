"""What assets/ must hold: every picture with its size and kind, the glyph cells, the sounds."""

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
