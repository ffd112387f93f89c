#pragma once
#include "game/play_game.h"

// The home screen: play, options, highscores, quit. Returns when the user leaves it, on a quit
// request, and when a game ends the program (focus lost or quit request during play); the
// caller then writes the settings and ends.
void RunMainMenu();

// The part of a game that a replay holds: play from the loading screen to its end, and after a
// lost game the name entry (up to the highscore screen).
GameEnd PlayRecordedPart();
