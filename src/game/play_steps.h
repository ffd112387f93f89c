#pragma once
// The steps of one frame of play, for play_game.cpp's PlayFrame, which calls them in their
// fixed order. Input, game logic and drawing live in files of their own; the shots, enemies,
// explosions and the item draw themselves as they move, so the logic steps draw too. A step
// that sees something that ends play answers it; PlayFrame decides how play ends.
#include <cstdint>

#include "game/play_loop.h"


// The ship's vertical position: shots leave from it and the ship is drawn there.
constexpr int kPlayShipY = 710;
constexpr int kPanelHiddenPosition = 96;

// Input (play_input.cpp).
// -50..50 from the pointer's x, halves to the even neighbour.
int32_t SoundPanFor(int32_t pointerX);
// Polls the frame's input, steers with the pad and sets the sound pan. Answers whether the
// player asks to leave (Escape or the pad's Back let go).
bool ReadPlayInput(PlayLoop& loop);
// Keeps the pointer between 12 and 1012, moving the mouse with it.
void ClampPointer();
// L released: the other gauge size, remembered in the settings.
void ToggleGaugesOnRelease();
// S released: the score panel's target switches between shown and hidden.
void TogglePanelOnRelease(PlayLoop& loop);

// Logic (play_logic.cpp).
// Bosses, levels and stage enemies for the current score (at most one boss per call).
void ApplyScoreThresholds();
// The tick count at which the next visitor comes.
uint32_t NextRandomEventTime();
// Player fire, hits, shots and ramming, then the enemies' moves.
void UpdateShotsAndEnemies();
// The visitor comes once its time has passed.
void SpawnVisitorWhenDue(PlayLoop& loop);
// A ship without hit points explodes; answers whether it did.
bool ExplodeShipIfDestroyed();
// The shield glow of a hit fades by 5 a frame, after it was drawn.
void FadeShieldGlow();
// Double score lasts one frame less, after its icon was drawn.
void CountDownDoubleScore();
// One pixel per frame towards the panel's target; the settings remember the direction.
void SlideScorePanel(PlayLoop& loop);

// Drawing (play_draw.cpp); all but the backdrop inside the frame's Begin3D/End3D.
void DrawPlayBackdrop();
// The ship, then the shield glow of a hit at its alpha (FadeShieldGlow counts it down).
void DrawShipAndShieldGlow();
// Counts the reflector down and draws its bubble, in one step and in that order: the bubble
// shows while frames were left and takes the count after this frame as its alpha (it fades
// over its last 255 frames, the last one at alpha 0).
void CountDownAndDrawReflector();
// Shown while double score lasts (CountDownDoubleScore counts it down).
void DrawDoubleScoreIcon();
void DrawGauges();
void DrawScorePanel(int32_t position);
void DrawMissileIcons();
// The banner shown while the game pauses, presented alone.
void PresentPauseBanner();
