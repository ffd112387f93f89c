#include "game/play_game.h"

#include "base/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/play_steps.h"
#include "game/saved_game_screens.h"
#include "game/ship_display.h"
#include "base/replay.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/settings.h"

namespace {

// P released: the pause banner is presented once; then nothing is drawn until Space is let go.
// Answers true when a quit request ended it instead.
bool RunPause() {
  FrameInputState& input = FrameInput();
  int pointerX = input.PointerX;
  int pointerY = input.PointerY;
  SetCurrentScreen("pause");
  PresentPauseBanner();
  bool quit = false;
  for (;;) {
    // Only presenting pumps the window system; nothing is presented here.
    replay::PumpEvents();
    PollKeyboard();
    PollMouse();
    if (KeyReleased(kKeySpace)) break;
    if (IsQuitRequested()) {
      quit = true;
      break;
    }
    WaitForEventOrFrame();
  }
  SetMousePosition(pointerX, pointerY);
  SetCurrentScreen("play");
  return quit;
}

// The display lost the focus or the program was asked to end: the game is saved quietly and
// play ends. A save that fails ends nothing: the game waits in its pause instead.
void SaveQuietlyAndEnd(PlayLoop& loop, GameEnd end) {
  // Departure: when another copy's game holds the folder's one save, waiting cannot help: play
  // ends as asked, and the save said that this game was not saved.
  if (SaveGame(SaveMode::Quiet) != SaveResult::Failed) {
    loop.end = end;
    loop.ended = true;
    return;
  }
  // Departure: a failed quiet save keeps the game (paused) instead of ending the program.
  ForgetQuitRequest();
  RunPause();
}

// P released pauses instead of presenting (the pause presents its banner). Answers true when a
// quit request ended the pause.
bool PresentOrPause() {
  if (KeyReleased(kKeyP)) return RunPause();
  PresentFrame();
  GameState& game = Game();
  // A resumed game holds its first picture for a second before play goes on.
  if (game.ResumeDelay > 0) {
    PauseMilliseconds(1000);
    game.ResumeDelay = 0;
  }
  return false;
}

}  // namespace

void PreparePlay(PlayLoop& loop) {
  GameState& game = Game();
  const Settings& settings = GameSettings();
  game.ReflectorFrames = 0;
  EmptyGameplayLists();
  LoadOrStartGame(kProgressStepMs);
  loop.nextRandomEvent = NextRandomEventTime();
  SelectGaugeSize(settings.CompactGauges == 1);
  loop.panelPosition = settings.PanelHidden == 0 ? 0 : kPanelHiddenPosition;
  loop.panelTarget = loop.panelPosition;
  game.RoundClock = SystemTickCount();
}

// The order of these steps is the game's: random draws, sounds and pictures follow it, and
// replays with a fixed seed depend on it. The pointer is clamped only after the frame's shots
// have left from where it really was.
void PlayFrame(PlayLoop& loop) {
  Settings& settings = GameSettings();

  ReadPlayInput(loop);
  AdvanceAnimationTick();
  DrawPlayBackdrop();
  UpdateShotsAndEnemies();
  SpawnVisitorWhenDue(loop);
  ClampPointer();
  ApplyScoreThresholds();

  Begin3D();
  DrawShipAndBubbles();
  EndIfShipDestroyed(loop);
  UpdateExplosions();
  UpdateItem();
  DrawDoubleScoreIcon();
  ToggleGaugesOnRelease(settings);
  DrawGauges();
  TogglePanelOnRelease(loop);
  SlideScorePanel(loop, settings);
  DrawScorePanel(loop.panelPosition);
  DrawMissileIcons();
  End3D();

  const bool quitInPause = PresentOrPause();
  if (IsScreenActive() == 0) {
    // Progress is never lost: the game is saved quietly before the program ends.
    SaveQuietlyAndEnd(loop, GameEnd::FocusLost);
  } else if (quitInPause || IsQuitRequested()) {
    // Departure: a close request or a quit signal ends play as a focus loss does.
    SaveQuietlyAndEnd(loop, GameEnd::QuitRequested);
  }
}

GameEnd PlayGame() {
  PlayLoop loop;
  PreparePlay(loop);
  SetCurrentScreen("play");
  do {
    PlayFrame(loop);
  } while (!loop.ended);

  if (loop.end == GameEnd::Saved) {
    SetCurrentScreen("saving");
    SaveGame(SaveMode::WithScreen);
  }
  return loop.end;
}
