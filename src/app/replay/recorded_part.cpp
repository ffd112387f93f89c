#include "app/replay/recorded_part.h"

#include "game/game_state.h"
#include "meta/game_over.h"
#include "meta/highscore_screen.h"

GameEnd PlayRecordedPart() {
  const GameEnd end = PlayGame();
  NoteRoundPlayed(Game().Score, Game().RoundClock);
  if (end == GameEnd::Lost) EnterLostGame();
  return end;
}
