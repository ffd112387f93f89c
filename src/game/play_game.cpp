#include "game/play_game.h"

#include <cmath>
#include <string>

#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "shell/screen.h"
#include "shell/widgets.h"
#include "base/random.h"
#include "base/system.h"
#include "engine/gfx/display.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "platform/platform.h"
#include "game/enemies.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/saved_game.h"
#include "game/ship_display.h"
#include "game/shots.h"
#include "shell/settings.h"

namespace {

constexpr int kShipY = 710;
constexpr int kPanelHiddenPosition = 96;

uint32_t NextRandomEventTime() {
  return SystemTickCount() + static_cast<uint32_t>(RandomUpTo(20000)) + 2000;
}

// Score, level and one permanent enemy per stage. Each row only raises the level.
struct Threshold {
  int32_t score;
  int32_t level;       // -1: the row sets no level
  int32_t fromStage;   // -1: the row adds no stage enemy
};
const Threshold kThresholds[] = {
    {50, 1, -1},    {150, 2, -1},   {250, 3, 3},    {350, 4, -1},   {450, 5, -1},
    {550, 6, 4},    {650, 7, -1},   {750, 8, -1},   {850, 9, -1},   {950, 10, -1},
    {1050, 11, 5},  {1550, -1, 6},  {2050, -1, 7},  {3050, -1, 8},  {4050, -1, 9},
    {5050, -1, 10}, {6050, -1, 11},
};

void ClampPointer() {
  FrameInputState& input = FrameInput();
  if (input.PointerX < 12) {
    input.PointerX = 12;
    SetMousePosition(12, input.PointerY);
  }
  if (input.PointerX > 1012) {
    input.PointerX = 1012;
    SetMousePosition(1012, input.PointerY);
  }
}

void DrawScorePanel(int position) {
  const Catalogue& assets = Assets();
  DrawSprite3DOpaque(assets.ScorePanel, -position - 64, 718);
  DrawSprite3DOpaque(assets.ScoreLabel, -position, 733);
  DrawScoreText(90 - position, 765, std::to_string(Game().Score));
}

// P released: the pause banner is presented once; then nothing is drawn until Space is let go.
// Answers true when a quit request ended it instead.
bool RunPause() {
  FrameInputState& input = FrameInput();
  int pointerX = input.PointerX;
  int pointerY = input.PointerY;
  SetCurrentScreen("pause");
  Begin3D();
  DrawSprite3DOpaque(Assets().PauseBanner, 256, 50);
  End3D();
  PresentFrame();
  bool quit = false;
  for (;;) {
    // Only presenting pumps the window system; nothing is presented here.
    platform::PumpEvents();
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
  if (SaveGame(0, 1) != 0) {
    loop.end = end;
    loop.ended = true;
    return;
  }
  // Departure: a failed quiet save keeps the game (paused) instead of ending the program.
  ForgetQuitRequest();
  RunPause();
}

}  // namespace

int32_t SoundPanFor(int32_t pointerX) {
  return static_cast<int32_t>(std::nearbyint(pointerX * 0.09765625 - 50));
}

void ApplyScoreThresholds() {
  GameState& game = Game();
  if (game.Score >= game.NextBossScore) {
    SpawnEnemy(game.NextBossScore > 950 ? 13 : 12);
    game.NextBossScore += 100;
  }
  for (const Threshold& t : kThresholds) {
    if (game.Score < t.score) continue;
    if (t.level > game.Level) game.Level = t.level;
    if (t.fromStage >= 0 && game.SpawnStage == t.fromStage) {
      game.SpawnStage = t.fromStage + 1;
      SpawnEnemy(RandomUpTo(game.Level));
    }
  }
}

void PreparePlay(PlayLoop& loop) {
  GameState& game = Game();
  const Settings& settings = GameSettings();
  game.ReflectorFrames = 0;
  EmptyGameplayLists();
  LoadOrStartGame(200);
  loop.nextRandomEvent = NextRandomEventTime();
  SelectGaugeSize(settings.CompactGauges == 1);
  loop.panelPosition = settings.PanelHidden == 0 ? 0 : kPanelHiddenPosition;
  loop.panelTarget = loop.panelPosition;
  game.RoundClock = SystemTickCount();
}

void PlayFrame(PlayLoop& loop) {
  GameState& game = Game();
  Settings& settings = GameSettings();
  const Catalogue& assets = Assets();
  FrameInputState& input = FrameInput();

  PollFrameInput();
  if (KeyReleased(kKeyEscape)) {
    loop.end = GameEnd::Saved;
    loop.ended = true;
  }
  game.SoundPan = SoundPanFor(input.PointerX);
  AdvanceAnimationTick();

  BeginDrawing(ScreenDrawTarget());
  DrawBackdrop(1);
  DrawFrameRate(10, 10);
  EndDrawing();

  UpdateToughness();
  HandlePlayerFire(input.PointerX, kShipY, game.Level, settings.ShotVolume, game.SoundPan);
  ResolveShotHits();
  Begin3D();
  UpdateShots();
  End3D();
  ResolveRamming();

  BeginDrawing(ScreenDrawTarget());
  UpdateEnemies();
  EndDrawing();

  if (loop.nextRandomEvent < SystemTickCount()) {
    SpawnEnemy(14);
    loop.nextRandomEvent = NextRandomEventTime();
  }
  ClampPointer();
  ApplyScoreThresholds();

  Begin3D();
  DrawShip(input.PointerX, kShipY, game.ShieldBubbleFlag);
  if (game.HitFlash > 0) {
    if (game.Shield > 0) DrawSprite3D(assets.ShieldBubble, input.PointerX - 32, 670, game.HitFlash);
    game.HitFlash -= 5;
  }
  if (game.ReflectorFrames > 0) {
    game.ReflectorFrames -= 1;
    int alpha = game.ReflectorFrames > 255 ? 255 : game.ReflectorFrames;
    DrawSprite3D(assets.ReflectorBubble, input.PointerX - 32, 670, alpha);
  }
  if (game.HitPoints < 1) {
    AddExplosion(input.PointerX, kShipY, 0);
    PlayExplosionSound(input.PointerX);
    loop.end = GameEnd::Lost;
    loop.ended = true;
  }
  UpdateExplosions();
  UpdateItem();
  if (game.DoubleScoreFrames > 0) {
    DrawSprite3DOpaque(assets.DoubleScoreIcon, 960, 120);
    game.DoubleScoreFrames -= 1;
  }
  if (KeyReleased(kKeyL)) {
    bool compact = !GaugesCompact();
    SelectGaugeSize(compact);
    settings.CompactGauges = compact ? 1 : 0;
  }
  DrawHitPointGauge(768, -8, static_cast<float>(game.HitPoints));
  DrawShieldGauge(768, 56, game.Shield * 2);

  // S switches the target between 0 and 94; a panel that starts hidden at 96 comes back first.
  if (KeyReleased(kKeyS)) {
    loop.panelTarget += 94;
    if (loop.panelTarget > 94) loop.panelTarget = 0;
  }
  if (loop.panelPosition < loop.panelTarget) {
    loop.panelPosition += 1;
    settings.PanelHidden = 1;
  }
  if (loop.panelPosition > loop.panelTarget) {
    loop.panelPosition -= 1;
    settings.PanelHidden = 0;
  }
  DrawScorePanel(loop.panelPosition);
  for (int i = 1; i <= game.Missiles; ++i) {
    DrawSprite3DOpaque(assets.MissileIcon, 1024 - 32 * i, 736);
  }
  End3D();

  bool quitInPause = false;
  if (KeyReleased(kKeyP)) {
    quitInPause = RunPause();
  } else {
    PresentFrame();
    if (game.ResumeDelay > 0) {
      PauseMilliseconds(1000);
      game.ResumeDelay = 0;
    }
  }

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
    SaveGame(200, 0);
  }
  return loop.end;
}
