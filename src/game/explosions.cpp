/*
 * Runs one list holding both big explosions (Motion 0) and sparks; AddExplosion starts each at
 * Life 255 with a random 8-bit angle. Each frame UpdateExplosions draws every element as a 3D
 * sprite, ages it and deletes it once Life drops below 0. A big explosion loses 5 a frame and
 * grows from about 95 pixels at 255 to about 189 at 0, over 52 frames. A spark loses 30 a frame
 * and is drawn 9 times.
 */
#include "game/explosions.h"

#include <cmath>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/linked_list.h"
#include "base/services/random.h"
#include "engine/gfx/sprite3d.h"
#include "game/flash_alpha.h"
#include "game/game_state.h"
#include "shell/settings.h"

namespace {

// nearbyint follows the current rounding mode: halves go to the even neighbour by default.
int RoundEven(float value) { return static_cast<int>(std::nearbyint(value)); }

void DrawBigExplosion(ExplosionRecord& e, intptr_t sprite) {
  SetSprite3DAngle(sprite, 0, 0);
  // Computed in single precision like the rest of the sprite sizes.
  float size = static_cast<float>(512 - e.Life) / 260.0f * 96.0f;
  int rounded = RoundEven(size);
  SetSprite3DSize(sprite, rounded, rounded);
  SetSprite3DAngle(sprite, e.Angle, 1);
  // A flash setting that hides the sprite still lets Life and Y advance below, so the explosion
  // lasts as long.
  const int alpha = FlashAlpha(e.Life, GameSettings().Flashes);
  if (alpha > 0) {
    DrawSprite3D(sprite, RoundEven(static_cast<float>(e.X) - size / 2.0f),
                 RoundEven(static_cast<float>(e.Y) - size / 2.0f), alpha);
  }
  e.Life = static_cast<int16_t>(e.Life - 5);
  e.Y += HalfStep();
}

void DrawSpark(ExplosionRecord& e, intptr_t sprite) {
  // Sparks use their Life as alpha directly, without FlashAlpha.
  SetSprite3DAngle(sprite, e.Angle, 0);
  DrawSprite3D(sprite, e.X - 16, e.Y - 16, e.Life);
  e.Life = static_cast<int16_t>(e.Life - 30);
  if (e.Motion > 0) {
    e.Y += e.Motion;
  } else if (e.Motion == -1) {
    e.Y += HalfStep();
  }
}

}  // namespace

ExplosionRecord* AddExplosion(int x, int y, int motion) {
  auto* e = InsertListElement(*Game().ExplosionList);
  if (!e) return nullptr;
  e->Life = 255;
  e->X = x;
  e->Y = y;
  // Kept: the angle lives in 8 bits, so 128..360 wrap to -128..104.
  e->Angle = static_cast<int8_t>(static_cast<uint8_t>(RandomUpTo(360)));
  e->Motion = static_cast<int8_t>(motion);
  return e;
}

void UpdateExplosions() {
  const Catalogue& assets = Assets();
  LinkedList<ExplosionRecord>& list = *Game().ExplosionList;
  RewindList(list);
  while (auto* e = NextListElement(list)) {
    if (e->Motion == 0) {
      DrawBigExplosion(*e, assets.BigExplosion);
    } else {
      DrawSpark(*e, assets.Spark);
    }
    // Deleted after drawing, so the last frame with Life 0 is still shown.
    if (e->Life < 0) DeleteListElement(list);
  }
}
