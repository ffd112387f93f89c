#pragma once
// The part of a game that a replay holds, shared by the menu (which records it) and the
// playback (which plays it again).
#include "game/play_game.h"

// Play from the loading screen to its end, and after a lost game the name entry (up to the
// highscore screen).
GameEnd PlayRecordedPart();
