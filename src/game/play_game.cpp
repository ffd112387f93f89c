#include "game/play_game.h"

#include "base/services/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/play_steps.h"
#include "game/saved_game_files.h"
#include "game/saved_game_screens.h"
#include "game/ship_display.h"
#include "base/replay/replay.h"
#include "platform/platform.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/settings.h"

namespace {

// P released: the pause banner is presented once; then nothing is drawn until Space (or the
// pad's Start) is let go.
// `saved`: the game was just saved quietly. Answers true when a quit request ended it instead.
// Departure: where the program cannot end on its own (the page), a pause that loses the focus
// saves the game quietly (a phone may close a tab left in the background), and a pause that
// ends with Space drops the save it made: the game goes on, and a game lost later must not
// come back from it.
bool WaitInPause(bool saved) {
  const FrameInputState& input = FrameInput();
  int pointerX = input.PointerX;
  int pointerY = input.PointerY;
  const bool keepsPlay = platform::KeepsPlayOnFocusLoss();
  SetCurrentScreen(Screen::Pause);
  PresentPauseBanner();
  bool bannerShown = IsScreenActive() != 0;
  bool away = !bannerShown;   // one quiet save is tried per focus loss
  bool quit = false;
  for (;;) {
    // Only presenting pumps the window system; nothing is presented here.
    replay::PumpEvents();
    if (keepsPlay) {
      const bool focus = replay::HasFocus();
      if (!focus && !away && !saved) {
        saved = CallScreen(Screen::Pause, [] { return SaveGame(SaveMode::Quiet); }) == SaveResult::Written;
      }
      away = !focus;
    }
    // A pause begun unseen (the focus was lost) shows its banner once the display is back.
    if (!bannerShown && replay::HasFocus()) {
      PresentPauseBanner();
      bannerShown = IsScreenActive() != 0;
    }
    PollKeyboard();
    PollMouse();
    PollGamepad();
    // The pad's Start is Space here (and P in play).
    if (KeyReleased(kKeySpace) || GamepadButtonReleased(kPadStart)) break;
    if (IsQuitRequested()) {
      quit = true;
      break;
    }
    WaitForEventOrFrame();
  }
  if (keepsPlay && saved && !quit) {
    DeleteSave();
    SetLiveGameOnlyInMemory(true);
  }
  SetMousePosition(pointerX, pointerY);
  return quit;
}

// The pause, called from play, which goes on after it: to the next frame, or to the quiet save
// that a quit request asks for.
bool RunPause(bool saved) {
  return CallScreen(Screen::Play, [saved] { return WaitInPause(saved); });
}

// The game is saved quietly and play is to end as `end`. A save that fails ends nothing: the
// game waits in its pause instead.
std::optional<GameEnd> SaveQuietlyAndEnd(GameEnd end) {
  // Departure: when another copy's game holds the folder's one save, waiting cannot help: play
  // ends as asked, and the save said that this game was not saved.
  if (SaveGame(SaveMode::Quiet) != SaveResult::Failed) return end;
  // Departure: a failed quiet save keeps the game (paused) instead of ending the program.
  ForgetQuitRequest();
  RunPause(false);
  return std::nullopt;
}

// Departure: where the program cannot end on its own (the page), a focus loss saves quietly
// and the game then waits in its pause; coming back, Space resumes it (and the save goes).
std::optional<GameEnd> SaveQuietlyAndPause() {
  const bool saved = SaveGame(SaveMode::Quiet) == SaveResult::Written;
  if (!RunPause(saved)) return std::nullopt;
  if (saved) return GameEnd::QuitRequested;
  return SaveQuietlyAndEnd(GameEnd::QuitRequested);
}

// P released pauses instead of presenting (the pause presents its banner). Answers true when a
// quit request ended the pause.
bool PresentOrPause() {
  // The pad's Start pauses as P does; a pad pulled out during play pauses too, so that the
  // game does not go on without its player's controls.
  if (KeyReleased(kKeyP) || GamepadButtonReleased(kPadStart) || GamepadPulledOut()) return RunPause(false);
  PresentFrame();
  GameState& game = MutableGame();
  // A resumed game holds its first picture for a second before play goes on.
  if (game.ResumeDelay > 0) {
    PauseMilliseconds(1000);
    game.ResumeDelay = 0;
  }
  return false;
}

// The display lost the focus, or the program was asked to end (in the pause too: `quitInPause`):
// progress is never lost, the game is saved quietly. Answers how play is to end then, or
// nothing when it goes on.
std::optional<GameEnd> SaveOnFocusLossOrQuit(bool quitInPause) {
  if (IsScreenActive() == 0) {
    return platform::KeepsPlayOnFocusLoss() ? SaveQuietlyAndPause() : SaveQuietlyAndEnd(GameEnd::FocusLost);
  }
  // Departure: a close request or a quit signal ends play as a focus loss does.
  if (quitInPause || IsQuitRequested()) return SaveQuietlyAndEnd(GameEnd::QuitRequested);
  return std::nullopt;
}

}  // namespace

std::optional<GameEnd> PlayEndOf(const PlayEndSeen& seen) {
  // The quiet save has run and the program is to end: nothing else the frame saw can change
  // that (a destroyed ship is saved as it is, as the focus loss always did).
  if (seen.savedQuietly) return seen.savedQuietly;
  // Departure: Escape let go in the frame the ship is destroyed comes too late; its explosion
  // has begun, and a saved wreck would be lost again in the next game's first frame.
  if (seen.shipDestroyed) return GameEnd::Lost;
  if (seen.leaveAsked) return GameEnd::Saved;
  return std::nullopt;
}

void PreparePlay(PlayLoop& loop) {
  GameState& game = MutableGame();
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
// have left from where it really was. What can end play is only noted on the way and decided
// after the present, so the last frame shows what ended it.
void PlayFrame(PlayLoop& loop) {
  PlayEndSeen seen;
  seen.leaveAsked = ReadPlayInput(loop);
  AdvanceAnimationTick();
  DrawPlayBackdrop();
  UpdateShotsAndEnemies();
  SpawnVisitorWhenDue(loop);
  ClampPointer();
  ApplyScoreThresholds();

  Begin3D();
  DrawShipAndShieldGlow();
  FadeShieldGlow();
  CountDownAndDrawReflector();
  seen.shipDestroyed = ExplodeShipIfDestroyed();
  UpdateExplosions();
  UpdateItem();
  DrawDoubleScoreIcon();
  CountDownDoubleScore();
  ToggleGaugesOnRelease();
  DrawGauges();
  TogglePanelOnRelease(loop);
  SlideScorePanel(loop);
  DrawScorePanel(loop.panelPosition);
  DrawMissileIcons();
  End3D();

  const bool quitInPause = PresentOrPause();
  seen.savedQuietly = SaveOnFocusLossOrQuit(quitInPause);
  if (const std::optional<GameEnd> end = PlayEndOf(seen)) {
    loop.end = *end;
    loop.ended = true;
  }
}

GameEnd PlayGame() {
  PlayLoop loop;
  PreparePlay(loop);
  SetCurrentScreen(Screen::Play);
  SetLiveGameOnlyInMemory(true);
  do {
    PlayFrame(loop);
  } while (!loop.ended);

  if (loop.end == GameEnd::Saved) SaveGame(SaveMode::WithScreen);
  SetLiveGameOnlyInMemory(false);
  return loop.end;
}
