#pragma once
// The pieces every screen loop shares. Texts are Latin-1 byte strings.
#include <string>

// A 256x80 menu button at (x, y): 0 pointer outside, 1 inside, 2 clicked in this frame (plays
// the click sound). While the pad drives, the pad's highlight counts as the pointer (buttons
// and sliders take highlight slots in the order they are drawn). Needs an open Begin3D batch.
int DrawMenuButton(int x, int y);
// Glyph text standing on y; alpha 0..255; wave 0 straight, 1 alternating 8 pixels lower.
// Answers the width in pixels + 16. Needs an open Begin3D batch.
int DrawGlyphText(int x, int y, const std::string& text, int alpha, int wave);
// DrawGlyphText at alpha 200, no wave.
void DrawScoreText(int x, int y, const std::string& text);
// A volume slider at (x, y); answers the new value 0..100 (one step per frame while the left
// button is held on an arrow, or the pad's left/right on the highlighted slider). Needs an
// open Begin3D batch.
int DrawVolumeSlider(int x, int y, int value);
// Frames per second at (x, y) while F4 is held. Needs an open 2D drawing on the screen.
void DrawFrameRate(int x, int y);
