#!/usr/bin/env python3
"""Writes the page's home-screen icons from the game's icon: web_icons.py SOURCE.png FOLDER.
Writes FOLDER/icon-192.png and FOLDER/icon-512.png, the sizes a web app manifest asks for."""
import sys

from PIL import Image

source, folder = sys.argv[1], sys.argv[2]
with Image.open(source) as icon:
    icon = icon.convert("RGBA")
    for size in (192, 512):
        icon.resize((size, size), Image.LANCZOS).save(f"{folder}/icon-{size}.png", optimize=True)
