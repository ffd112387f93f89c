#pragma once
// The state of play as a SavedGame, and back: what the saving screen stores and the loading
// screen resumes. Resumed values are bounded.
#include "game/saved_game_format.h"

SavedGame CaptureSavedGame();
// All of it, in the order the loading screen applies it step by step.
void ApplySavedGame(const SavedGame& save);
// The loading screen's steps: the header's values, the enemies, the shots, the backdrops.
void ApplySavedHeader(const SavedGame& save);
void ApplySavedEnemies(const SavedGame& save);
void ApplySavedShots(const SavedGame& save);
void ApplySavedBackdrops();
