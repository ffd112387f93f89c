#include "game/shots.h"

#include <cmath>
#include <cstdlib>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/linked_list.h"
#include "base/random.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/input/gamepad.h"
#include "engine/sound/sound.h"
#include "game/enemies.h"
#include "game/explosions.h"
#include "game/game_state.h"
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

struct VolleyShot {
  int dx, dy, kind;
};
struct Volley {
  int count;
  VolleyShot shots[3];
};

// Indexed by level; levels 5 to 11 share the last row.
const Volley kVolleys[6] = {
    {1, {{0, -9, 4}}},
    {1, {{0, -9, 5}}},
    {1, {{0, -9, 6}}},
    {3, {{0, -9, 6}, {-23, 0, 4}, {23, 0, 4}}},
    {3, {{0, -9, 6}, {-23, 0, 5}, {23, 0, 5}}},
    {3, {{0, -9, 6}, {-23, 0, 6}, {23, 0, 6}}},
};

int EnemyMargin(const EnemyRecord& e) { return e.PictureIndex == 0 ? 50 : 0; }

intptr_t EnemyShape(const EnemyRecord& e) { return Assets().EnemySprites[e.PictureIndex & 7]; }

// Both tests in this order: the rectangle first, then the pixels.
bool Contact(intptr_t a, int ax, int ay, intptr_t b, int bx, int by) {
  return SpritesOverlap(a, ax, ay, b, bx, by) && SpritesTouch(a, ax, ay, b, bx, by);
}

// Steps toward target; the second test runs after the first, so a shot within `step` pixels
// may step past and back.
void SteerToward(ShotRecord& shot, int targetX) {
  if (shot.X < targetX) shot.X += shot.Homing;
  if (shot.X > targetX) shot.X -= shot.Homing;
}

// A rising shot homes on the nearest enemy above it; ties keep the first in the list.
void SteerRisingShot(ShotRecord& shot) {
  LinkedList<EnemyRecord>& enemies = *Game().EnemyList;
  int best = 20000;
  int targetX = -1;
  RewindList(enemies);
  while (auto* e = NextListElement(enemies)) {
    if (e->Y - 20 < shot.Y) {
      int distance = std::abs(e->X - shot.X) + (shot.Y - e->Y - 20) / 2;
      if (distance < best) {
        best = distance;
        targetX = e->X;
      }
    }
  }
  if (targetX > -1) SteerToward(shot, targetX);
}

void DestroyEnemyAndReplace(LinkedList<EnemyRecord>& enemies, const EnemyRecord& e) {
  bool replaced = e.PictureIndex != 0 && e.PictureIndex != 7;
  DeleteListElement(enemies);
  if (replaced) SpawnEnemy(RandomUpTo(Game().Level));
}

// An enemy shot that touches the ship: reflected while the reflector lasts, else damage.
// Answers true when the shot is used up.
bool HitShip(ShotRecord& shot) {
  GameState& game = Game();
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
  GameState& game = Game();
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

ShotRecord* AddShot(int x, int y, int kind, int fallSpeed, int damage, int homing) {
  auto* shot = InsertListElement(*Game().ShotList);
  if (!shot) return nullptr;
  shot->X = x;
  shot->Y = y;
  shot->Kind = static_cast<uint8_t>(kind);
  shot->FallSpeed = static_cast<int8_t>(fallSpeed);
  shot->Damage = static_cast<int8_t>(damage);
  shot->Homing = static_cast<uint8_t>(homing);
  return shot;
}

void SetInstancePanVolume(intptr_t sound, int pan, int volume, intptr_t instance) {
  SetSoundPan(sound, pan, instance);
  SetSoundVolume(sound, volume, instance);
}

void FirePlayerShot(int x, int y, int kind, int volume, int pan) {
  AddShot(x, y, kind, -3, 5 * kind, 0);
  intptr_t sound = Assets().ShotSound;
  intptr_t instance = PlaySoundObject(sound, kSoundNewInstance);
  SetInstancePanVolume(sound, pan, volume, instance);
}

void PlayHitSound() {
  intptr_t sound = Assets().HitSound;
  intptr_t instance = PlaySoundObject(sound, kSoundNewInstance);
  SetInstancePanVolume(sound, Game().SoundPan, GameSettings().ShotVolume, instance);
}

void PlayExplosionSound(int x) {
  intptr_t sound = Assets().ExplosionSound;
  intptr_t instance = PlaySoundObject(sound, kSoundNewInstance);
  int pan = static_cast<int>(std::nearbyint(x * 0.146484375 - 75));
  SetInstancePanVolume(sound, pan, GameSettings().ShotVolume, instance);
}

void HandlePlayerFire(int x, int y, int level, int volume, int pan) {
  GameState& game = Game();
  const FrameInputState& input = FrameInput();
  if (input.LeftPressFrames == 1) {
    const Volley& volley = kVolleys[level < 0 ? 0 : (level > 5 ? 5 : level)];
    for (int i = 0; i < volley.count; ++i) {
      const VolleyShot& s = volley.shots[i];
      FirePlayerShot(x + s.dx, y + s.dy, s.kind, volume, pan);
    }
  }
  if (level > 5) {
    if (game.Missiles > 0 && input.RightPressFrames == 1) {
      AddShot(x, y, 9, -1, 48, kSoundNewInstance);
      game.Missiles -= 1;
    }
    if (game.MissileRecharge > 300) {
      game.Missiles += 1;
      game.MissileRecharge = 0;
    } else if (game.Missiles < 3) {
      game.MissileRecharge = static_cast<int16_t>(game.MissileRecharge + 1);
    }
  }
}

void UpdateShots() {
  GameState& game = Game();
  const Catalogue& assets = Assets();
  int pointerX = FrameInput().PointerX;
  LinkedList<ShotRecord>& shots = *game.ShotList;
  RewindList(shots);
  while (auto* shot = NextListElement(shots)) {
    int half = shot->Kind < 7 ? 8 : 16;
    DrawSprite3DOpaque(assets.ShotSprites[shot->Kind < 11 ? shot->Kind : 0], shot->X - half,
                       shot->Y - half);
    if (shot->Homing > 0) {
      if (shot->FallSpeed > 0) {
        SteerToward(*shot, pointerX);
      } else {
        SteerRisingShot(*shot);
      }
    }
    shot->Y += shot->FallSpeed;
    if (shot->FallSpeed > 0 ? shot->Y > 800 : shot->Y < -32) DeleteListElement(shots);
  }
}

void ResolveShotHits() {
  LinkedList<ShotRecord>& shots = *Game().ShotList;
  RewindList(shots);
  while (auto* shot = NextListElement(shots)) {
    bool used = shot->FallSpeed > -1 ? HitShip(*shot) : HitEnemy(*shot);
    if (used) DeleteListElement(shots);
  }
}

void ResolveRamming() {
  GameState& game = Game();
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
