#include "game/saved_game_state.h"

#include <algorithm>

#include "base/linked_list.h"
#include "engine/input/mouse.h"
#include "game/enemies.h"
#include "game/game_state.h"
#include "game/shots.h"
#include "shell/backdrop.h"
#include "shell/catalogue.h"
#include "shell/frame_input.h"

namespace {

constexpr int32_t kMaxMissiles = 3;
// Departure: resumed values are bounded. Play never holds values near these; a hand-made save
// beyond them would make the frame's arithmetic (gauges, homing distances, damage) overflow.
// Scores get more room.
constexpr int32_t kValueLimit = 1000000;
constexpr int32_t kScoreLimit = 1000000000;

int32_t Bounded(int32_t value, int32_t limit = kValueLimit) { return std::clamp(value, -limit, limit); }

// Visits every element in list order (the list pointer may be raw or owning).
template <typename List, typename Visit>
void WalkList(List& list, Visit visit) {
  if (!list) return;
  RewindList(*list);
  while (auto* element = NextListElement(*list)) visit(*element);
}

}  // namespace

SavedGame CaptureSavedGame() {
  const GameState& game = Game();
  SavedGame save;
  save.level = game.Level;
  save.shieldBubbleFlag = game.ShieldBubbleFlag;
  save.hitPoints = game.HitPoints;
  save.shield = game.Shield;
  save.score = game.Score;
  save.missileRecharge = game.MissileRecharge;
  save.missiles = game.Missiles;
  save.hitFlash = game.HitFlash;
  save.itemKind = game.ItemKind;
  save.doubleScoreFrames = game.DoubleScoreFrames;
  save.itemX = game.ItemX;
  save.itemY = game.ItemY;
  save.nextBossScore = game.NextBossScore;
  save.backdropIndex[0] = Backdrop().FirstBackdropIndex;
  save.backdropIndex[1] = Backdrop().SecondBackdropIndex;
  save.backdropY[0] = Backdrop().FirstBackdropY;
  save.backdropY[1] = Backdrop().SecondBackdropY;
  save.pointerX = FrameInput().PointerX;
  WalkList(game.EnemyList, [&](const EnemyRecord& e) {
    save.enemies.push_back(SavedEnemy{e.Type, e.X, e.Y, e.HitPoints, e.Shield});
  });
  WalkList(game.ShotList, [&](const ShotRecord& s) {
    save.shots.push_back(SavedShot{s.X, s.Y, s.Kind, s.FallSpeed, s.Damage, s.Homing});
  });
  return save;
}

void ApplySavedHeader(const SavedGame& save) {
  GameState& game = MutableGame();
  game.Level = Bounded(save.level);
  game.ShieldBubbleFlag = Bounded(save.shieldBubbleFlag);
  game.HitPoints = Bounded(save.hitPoints);
  game.Shield = Bounded(save.shield);
  game.Score = Bounded(save.score, kScoreLimit);
  game.MissileRecharge = static_cast<int16_t>(save.missileRecharge);
  // The game never stocks more than 3; a hand-made save with billions would make the stock
  // display loop for minutes every frame.
  game.Missiles = std::clamp(save.missiles, 0, kMaxMissiles);
  UpdateToughness();
  game.HitFlash = Bounded(save.hitFlash);
  game.ItemKind = Bounded(save.itemKind);
  game.DoubleScoreFrames = Bounded(save.doubleScoreFrames);
  game.ItemX = Bounded(save.itemX);
  game.ItemY = Bounded(save.itemY);
  game.NextBossScore = Bounded(save.nextBossScore, kScoreLimit);
  BackdropState backdrop = Backdrop();
  backdrop.FirstBackdropIndex = Bounded(save.backdropIndex[0]);
  backdrop.SecondBackdropIndex = Bounded(save.backdropIndex[1]);
  backdrop.FirstBackdropY = Bounded(save.backdropY[0]);
  backdrop.SecondBackdropY = Bounded(save.backdropY[1]);
  SetBackdrop(backdrop);
  game.SpawnStage = static_cast<int32_t>(save.enemies.size());
  SetMousePosition(Bounded(save.pointerX), FrameInput().PointerY);
}

void ApplySavedEnemies(const SavedGame& save) {
  for (const SavedEnemy& stored : save.enemies) {
    // A type outside 0..14 spawns nothing; its four values are skipped with it.
    EnemyRecord* enemy = SpawnEnemy(stored.type);
    if (enemy == nullptr) continue;
    enemy->X = Bounded(stored.x);
    enemy->Y = Bounded(stored.y);
    enemy->HitPoints = static_cast<int16_t>(stored.hitPoints);
    enemy->Shield = static_cast<int16_t>(stored.shield);
  }
}

void ApplySavedShots(const SavedGame& save) {
  for (const SavedShot& s : save.shots) {
    // The 8-bit fields keep the low byte of what is stored, as the game's own saves round-trip;
    // only the positions feed arithmetic that could overflow.
    AddShot(Bounded(s.x), Bounded(s.y), s.kind, s.fallSpeed, s.damage, s.homing);
  }
}

void ApplySavedBackdrops() {
  // An index beyond the pictures loaded now (fewer maps than when saved) draws nothing
  // until the backdrop picks its next picture.
  BackdropState backdrop = Backdrop();
  backdrop.FirstBackdropPicture = UniversePicture(backdrop.FirstBackdropIndex);
  backdrop.SecondBackdropPicture = UniversePicture(backdrop.SecondBackdropIndex);
  SetBackdrop(backdrop);
}

void ApplySavedGame(const SavedGame& save) {
  ApplySavedHeader(save);
  ApplySavedEnemies(save);
  ApplySavedShots(save);
  ApplySavedBackdrops();
}
