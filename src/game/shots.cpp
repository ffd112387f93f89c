#include "game/shots.h"

#include <cmath>
#include <cstdlib>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/linked_list.h"
#include "base/services/random.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite3d.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "shell/settings.h"

namespace {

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

// Departure: a shot that can hit the ship (fall speed above -1) is drawn with the enemies'
// picture of its kind: on a phone's small picture the player's and the enemy's shots of one kind
// were the same few pixels. A reflected shot rises and so looks like the player's again.
intptr_t ShotPicture(const Catalogue& assets, const ShotRecord& shot) {
  const int entry = shot.Kind < 11 ? shot.Kind : 0;
  return shot.FallSpeed > -1 ? assets.EnemyShotSprites[entry] : assets.ShotSprites[entry];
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
  GameState& game = MutableGame();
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
  const GameState& game = Game();
  const Catalogue& assets = Assets();
  int pointerX = FrameInput().PointerX;
  LinkedList<ShotRecord>& shots = *game.ShotList;
  RewindList(shots);
  while (auto* shot = NextListElement(shots)) {
    int half = shot->Kind < 7 ? 8 : 16;
    DrawSprite3DOpaque(ShotPicture(assets, *shot), shot->X - half, shot->Y - half);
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
