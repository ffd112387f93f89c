#include "game/saved_game_screens.h"

#include <cstdio>
#include <string>

#include "base/services/random.h"
#include "base/services/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/mouse.h"
#include "game/enemies.h"
#include "game/game_state.h"
#include "game/saved_game_files.h"
#include "game/saved_game_state.h"
#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/widgets.h"

namespace {

constexpr int kLastStep = 7;
constexpr int kResumeDelayMs = 1000;
constexpr int kFailureMessageMs = 3000;
const char* const kNotSavedCaption = "SPEICHERN FEHLGESCHLAGEN";

// One pass of the loading or saving screen: the backdrop, the title, the frame and one dot per
// step done, and a caption below them when one is given.
void DrawProgressScreen(intptr_t title, int step, const char* caption = nullptr) {
  const Catalogue& assets = Assets();
  AdvanceAnimationTick();
  // The backdrop scrolls whether or not anything is painted: play goes on from where it stands.
  BeginDrawing(ScreenDrawTarget());
  DrawBackdrop(0);
  DrawSprite(assets.ProgressBackdrop, 0, 0);
  EndDrawing();
  Begin3D();
  DrawSprite3DOpaque(title, 256, 150);
  DrawSprite3DOpaque(assets.ProgressFrame, 384, 450);
  for (int i = 1; i <= step; ++i) DrawSprite3DOpaque(assets.ProgressDot, 368 + 32 * i, 466);
  if (caption != nullptr) {
    // Measured unseen first, then centred.
    const int width = DrawGlyphText(0, 650, caption, 0, 0);
    DrawGlyphText(512 - width / 2, 650, caption, 255, 0);
  }
  End3D();
}

// The 8-step loop both screens share: every step's action runs once, the first time the step
// is seen; a step lasts at least stepMs. action may advance the step itself.
template <typename Action>
void RunSteps(int stepMs, bool drawScreen, intptr_t title, Action action) {
  int step = 0;
  int seen = -1;
  uint32_t deadline = SystemTickCount() + static_cast<uint32_t>(stepMs);
  while (step <= kLastStep) {
    if (step != seen) {
      seen = step;
      action(step);
    }
    // A quiet save shows nothing, so it presents nothing: it runs while the display is
    // inactive, where each present would wait for the window system.
    if (drawScreen) {
      DrawProgressScreen(title, step);
      PresentFrame();
    }
    if (deadline < SystemTickCount()) {
      deadline = SystemTickCount() + static_cast<uint32_t>(stepMs);
      ++step;
    }
    PauseMilliseconds(1);
  }
  PauseMilliseconds(2);
}

void SpawnOpeningEnemies() {
  for (int i = 0; i < 4; ++i) SpawnEnemy(0);
}

// The saving screen with the news that the game could not be saved, for a few seconds.
void ShowNotSaved() {
  const uint32_t deadline = SystemTickCount() + kFailureMessageMs;
  while (static_cast<int32_t>(SystemTickCount() - deadline) < 0) {
    DrawProgressScreen(Assets().SavingTitle, kLastStep, kNotSavedCaption);
    PresentFrame();
    PauseMilliseconds(1);
  }
}

// Whether a game runs whose only copy is in memory (LiveGameOnlyInMemory).
struct SavedGameScreensState {
  bool liveGameOnlyInMemory = false;
  bool resumed = false;
};

SavedGameScreensState& State() {
  static SavedGameScreensState state;
  return state;
}

SaveResult ResultOf(SaveWrite written) {
  switch (written) {
    case SaveWrite::Written: return SaveResult::Written;
    case SaveWrite::AnotherCopysKept: return SaveResult::AnotherCopysKept;
    case SaveWrite::Failed: break;
  }
  return SaveResult::Failed;
}

}  // namespace

void LoadOrStartGame(int stepMs) {
  State() = SavedGameScreensState{};
  SetCurrentScreen(Screen::Loading);
  SaveOnDisk found = SaveOnDisk::None;
  bool resume = false;
  SavedGame save;
  RunSteps(stepMs, true, Assets().LoadingTitle, [&](int& step) {
    switch (step) {
      case 0:
        SetNewGameValues();
        SetMousePosition(512, FrameInput().PointerY);
        break;
      case 1:
        RecoverSavePair();
        found = FindSave();
        break;
      case 2:
        resume = found == SaveOnDisk::Present && ReadCheckedSave(&save);
        // A save that fails its checksum or its counts is gone; one without its icon copy stays.
        if (found == SaveOnDisk::Present && !resume) DeleteSave();
        if (!resume) SpawnOpeningEnemies();
        break;
      case 3:
        if (resume) ApplySavedHeader(save);
        break;
      case 4:
        if (resume) ApplySavedEnemies(save);
        break;
      case 5:
        if (resume) ApplySavedShots(save);
        break;
      case 6:
        if (resume) ApplySavedBackdrops();
        break;
      case 7:
        if (resume) {
          State().resumed = true;
          // Resumed once: the file goes as soon as it has been read.
          DeleteSave();
          // Departure: from here the game exists only in memory, though the loading screen
          // still shows.
          SetLiveGameOnlyInMemory(true);
          MutableGame().ResumeDelay = kResumeDelayMs;
        }
        break;
    }
  });
}

SaveResult SaveGame(SaveMode mode) {
  const bool withScreen = mode == SaveMode::WithScreen;
  SetCurrentScreen(Screen::Saving);
  if (withScreen) PauseMilliseconds(500);
  std::string plain;
  SaveWrite written = SaveWrite::Failed;
  RunSteps(withScreen ? kProgressStepMs : 0, withScreen, Assets().SavingTitle, [&](int& step) {
    switch (step) {
      case 0: {
        // The menu gets new backdrop pictures; the indices of play are what is stored.
        ShowMenuBackdropPictures();
        break;
      }
      case 1:
        // The whole file is built in memory and written at step 7 in one piece.
        plain = EncodeSavedGame(CaptureSavedGame());
        step += 1;
        break;
      case 3:
      case 5:
        step += 1;
        break;
      case 7:
        written = WriteSaveFiles(plain);
        break;
    }
  });
  if (written == SaveWrite::Written) {
    SetLiveGameOnlyInMemory(false);
  } else {
    // Departure: a save that could not be written is told, never passed over in silence.
    std::fprintf(stderr, "Varnex: das Spiel konnte nicht gespeichert werden\n");
    if (withScreen) ShowNotSaved();
  }
  return ResultOf(written);
}

SaveResult SaveGameWithoutDisplay() {
  const SaveWrite written = WriteSaveFiles(EncodeSavedGame(CaptureSavedGame()));
  if (written == SaveWrite::Written) {
    SetLiveGameOnlyInMemory(false);
  } else {
    std::fprintf(stderr, "Varnex: das Spiel konnte nicht gespeichert werden\n");
  }
  return ResultOf(written);
}

bool GameResumedSave() { return State().resumed; }

bool LiveGameOnlyInMemory() { return State().liveGameOnlyInMemory; }

void SetLiveGameOnlyInMemory(bool live) { State().liveGameOnlyInMemory = live; }
