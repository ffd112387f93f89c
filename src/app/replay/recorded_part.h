#pragma once
// The part of a game that a recording holds: play, then after a lost game the name entry.
// Shared by the menu, which records it, and by every playback of it.
#include <cstdint>

#include "game/play_game.h"

// How long play itself ran: frames and the clock from the loop's start to play's end (the
// saving screen included; the name entry not).
struct PlaySpan {
  uint64_t frames = 0;
  uint32_t clockMs = 0;
};

GameEnd PlayRecordedPart(PlaySpan* span = nullptr);
