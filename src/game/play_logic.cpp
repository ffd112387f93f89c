// The game's rules within a frame of play: fire, hits, enemies, score thresholds, the ship's end.
#include "base/services/random.h"
#include "base/services/system.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite3d.h"
#include "game/collisions.h"
#include "game/enemies.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/play_steps.h"
#include "game/shots.h"
#include "shell/frame_input.h"
#include "shell/settings.h"

namespace {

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

}  // namespace

uint32_t NextRandomEventTime() {
  return SystemTickCount() + static_cast<uint32_t>(RandomUpTo(20000)) + 2000;
}

void ApplyScoreThresholds() {
  GameState& game = MutableGame();
  if (game.Score >= game.NextBossScore) {
    SpawnEnemy(game.NextBossScore > 950 ? kLateBossType : kBossType);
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

void UpdateShotsAndEnemies() {
  const GameState& game = Game();
  UpdateToughness();
  HandlePlayerFire(FrameInput().PointerX, kPlayShipY, game.Level, GameSettings().ShotVolume,
                   game.SoundPan);
  ResolveShotHits();
  Begin3D();
  UpdateShots();
  End3D();
  ResolveRamming();

  BeginDrawing(ScreenDrawTarget());
  UpdateEnemies();
  EndDrawing();
}

// Strictly earlier: a visitor due at this very tick comes a frame later.
void SpawnVisitorWhenDue(PlayLoop& loop) {
  if (loop.nextRandomEvent < SystemTickCount()) {
    SpawnEnemy(kVisitorType);
    loop.nextRandomEvent = NextRandomEventTime();
  }
}

// Play ends only after the frame is presented, so this frame still shows the explosion's start.
bool ExplodeShipIfDestroyed() {
  if (Game().HitPoints >= 1) return false;
  const int32_t shipX = FrameInput().PointerX;
  AddExplosion(shipX, kPlayShipY, 0);
  PlayExplosionSound(shipX);
  return true;
}

// Also when the shield is gone and no glow was drawn.
void FadeShieldGlow() {
  GameState& game = MutableGame();
  if (game.HitFlash > 0) game.HitFlash -= 5;
}

void CountDownDoubleScore() {
  GameState& game = MutableGame();
  if (game.DoubleScoreFrames > 0) game.DoubleScoreFrames -= 1;
}

void SlideScorePanel(PlayLoop& loop) {
  if (loop.panelPosition == loop.panelTarget) return;
  Settings settings = GameSettings();
  if (loop.panelPosition < loop.panelTarget) {
    loop.panelPosition += 1;
    settings.PanelHidden = 1;
  } else {
    loop.panelPosition -= 1;
    settings.PanelHidden = 0;
  }
  SetGameSettings(settings);
}
