#include "app/replay/recorded_part.h"

#include "base/replay/replay.h"
#include "game/game_state.h"
#include "meta/game_over.h"
#include "meta/highscore_screen.h"

GameEnd PlayRecordedPart(PlaySpan* span) {
  const uint64_t firstFrame = replay::FrameNumber();
  const GameEnd end = PlayGame();
  if (span != nullptr) {
    // The clock as play last read it: reading it here would add a reading the game never made.
    span->frames = replay::FrameNumber() - firstFrame;
    span->clockMs = replay::LastTickCount() - Game().RoundClock;
  }
  NoteRoundPlayed(Game().Score, Game().RoundClock);
  if (end == GameEnd::Lost) EnterLostGame();
  return end;
}
