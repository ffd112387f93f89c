#include "game/collisions.h"

#include <cmath>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/linked_list.h"
#include "base/services/random.h"
#include "engine/gfx/sprite.h"
#include "engine/input/gamepad.h"
#include "game/enemies.h"
#include "game/explosions.h"
#include "game/game_state.h"
#include "game/shots.h"
#include "shell/settings.h"

namespace {

// The pad rumbles with the effects it belongs to: a short half-strength one when the ship is
// hit, a long full one when a boss explodes; none while the effects are silent.
constexpr int kHitRumbleStrength = 32768;
constexpr int kHitRumbleMs = 150;
constexpr int kBossRumbleStrength = 65535;
constexpr int kBossRumbleMs = 700;

void Rumble(int strength, int milliseconds) {
  if (GameSettings().ShotVolume > 0) RumbleGamepad(strength, milliseconds);
}

void RumbleIfBoss(const EnemyRecord& enemy) {
  if (enemy.Type == kBossType || enemy.Type == kLateBossType) Rumble(kBossRumbleStrength, kBossRumbleMs);
}

constexpr int kShipShapeTop = 660;   // the ship's collision shape against shots and enemies

int EnemyMargin(const EnemyRecord& e) { return e.PictureIndex == 0 ? 50 : 0; }

intptr_t EnemyShape(const EnemyRecord& e) { return Assets().EnemySprites[e.PictureIndex & 7]; }

// Both tests in this order: the rectangle first, then the pixels.
bool Contact(intptr_t a, int ax, int ay, intptr_t b, int bx, int by) {
  return SpritesOverlap(a, ax, ay, b, bx, by) && SpritesTouch(a, ax, ay, b, bx, by);
}

void DestroyEnemyAndReplace(LinkedList<EnemyRecord>& enemies, const EnemyRecord& e) {
  bool replaced = e.PictureIndex != 0 && e.PictureIndex != 7;
  DeleteListElement(enemies);
  if (replaced) SpawnEnemy(RandomUpTo(Game().Level));
}

// An enemy shot that touches the ship: reflected while the reflector lasts, else damage.
// Answers true when the shot is used up.
bool HitShip(ShotRecord& shot) {
  GameState& game = MutableGame();
  const Catalogue& assets = Assets();
  if (!Contact(assets.ShotHitBox, shot.X - 4, shot.Y - 8, assets.ShipBody,
               FrameInput().PointerX - 25, kShipShapeTop)) {
    return false;
  }
  if (game.ReflectorFrames > 0) {
    shot.FallSpeed = static_cast<int8_t>(-shot.FallSpeed);
    if (shot.Kind >= 1 && shot.Kind <= 6) shot.Kind = static_cast<uint8_t>(shot.Kind + 3);
    if (shot.Kind == 0) shot.Kind = 10;
    return false;
  }
  game.HitFlash = 255;
  PlayHitSound();
  Rumble(kHitRumbleStrength, kHitRumbleMs);
  game.Shield -= shot.Damage;
  if (game.Shield < 0) {
    game.HitPoints += game.Shield;
    game.Shield = 0;
    if (game.HitPoints > 0) AddExplosion(shot.X, shot.Y + 16, -2);
  }
  return true;
}

// A rising shot against the enemies in list order; the first one touched takes it.
bool HitEnemy(const ShotRecord& shot) {
  GameState& game = MutableGame();
  LinkedList<EnemyRecord>& enemies = *game.EnemyList;
  intptr_t box = Assets().ShotHitBox;
  RewindList(enemies);
  while (auto* e = NextListElement(enemies)) {
    int margin = EnemyMargin(*e);
    if (!Contact(box, shot.X - 4, shot.Y - 4, EnemyShape(*e), e->X - margin - 25, e->Y - 50)) {
      continue;
    }
    e->Shield = static_cast<int16_t>(e->Shield - shot.Damage);
    if (e->Shield < 0) {
      e->HitPoints = static_cast<int16_t>(e->HitPoints + e->Shield);
      e->Shield = 0;
      if (e->HitPoints < 1) {
        AddExplosion(e->X, e->Y, 0);
        PlayExplosionSound(e->X);
        RumbleIfBoss(*e);
        game.Score += e->ScoreValue;
        if (game.DoubleScoreFrames > 0) game.Score += e->ScoreValue;
        DestroyEnemyAndReplace(enemies, *e);
      } else {
        AddExplosion(shot.X, shot.Y - 4, margin == 0 ? e->SpeedClass : -1);
      }
    }
    return true;
  }
  return false;
}

}  // namespace

void ResolveShotHits() {
  LinkedList<ShotRecord>& shots = *Game().ShotList;
  RewindList(shots);
  while (auto* shot = NextListElement(shots)) {
    bool used = shot->FallSpeed > -1 ? HitShip(*shot) : HitEnemy(*shot);
    if (used) DeleteListElement(shots);
  }
}

void ResolveRamming() {
  GameState& game = MutableGame();
  const Catalogue& assets = Assets();
  LinkedList<EnemyRecord>& enemies = *game.EnemyList;
  int shipX = FrameInput().PointerX - 25;
  RewindList(enemies);
  while (auto* e = NextListElement(enemies)) {
    if (!Contact(EnemyShape(*e), e->X - EnemyMargin(*e) - 25, e->Y - 50, assets.ShipBody, shipX,
                 kShipShapeTop)) {
      continue;
    }
    game.HitFlash = 255;
    PlayHitSound();
    Rumble(kHitRumbleStrength, kHitRumbleMs);
    game.Shield = static_cast<int32_t>(
        std::nearbyint(game.Shield - (e->HitPoints + e->Shield) / 4.0));
    if (game.Shield < 0) {
      game.HitPoints += game.Shield;
      game.Shield = 0;
    }
    game.Score += e->ScoreValue;  // never doubled
    AddExplosion(e->X, e->Y, 0);
    PlayExplosionSound(e->X);
    RumbleIfBoss(*e);
    DestroyEnemyAndReplace(enemies, *e);
  }
}
