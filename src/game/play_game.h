#pragma once
// One game from its loading screen to its end.
#include "game/play_loop.h"

// Runs one game: loading (or resuming) and the frame loop, and says how it ended.
GameEnd PlayGame();

// Preparation after the loading screen's counterpart: lists emptied, game loaded or started,
// visitor timer, gauge size, panel and round clock.
void PreparePlay(PlayLoop& loop);
// One frame of play, drawn and presented (steps input to pause/present, focus loss included);
// afterwards it decides once whether and how play ends.
void PlayFrame(PlayLoop& loop);
// How play ends after a frame that saw `seen`; nothing when it goes on.
std::optional<GameEnd> PlayEndOf(const PlayEndSeen& seen);
