#pragma once
// The player's choice of "Bildschirmblitze" applied to the flashes of play: the shield's glow
// after a hit and the big explosions, each drawn at an alpha that starts at 255 and falls by 5
// a frame. Only what is drawn changes; the counters behind them run as always.
#include "shell/settings.h"

// The alpha to draw a flash with, from the alpha the game would draw it with:
// on: as it is; reduced: alpha - 191, so a quarter as bright at most (64) and over after 13
// frames (about 0.2 s) instead of 51; off: 0 (not drawn).
int FlashAlpha(int alpha, ScreenFlashes flashes);
