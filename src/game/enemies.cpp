/*
 * Holds the table of enemy types and the life of each enemy in GameState::EnemyList. SpawnEnemy
 * checks a type and passes its row to AddEnemy, which scales hit points and shield by the
 * Toughness in force at that moment. Each frame UpdateEnemies walks the list in order. For each
 * enemy it draws the gauges and picture, then moves it, then recycles or removes it past the
 * bottom, then fires through AddShot when a frame timer runs out. Collisions and scoring happen
 * elsewhere, on the same list.
 */
#include "game/enemies.h"

#include <cmath>

#include "shell/catalogue.h"
#include "shell/frame_input.h"
#include "base/linked_list.h"
#include "base/services/random.h"
#include "base/services/system.h"
#include "engine/gfx/drawing.h"
#include "engine/gfx/sprite.h"
#include "game/game_state.h"
#include "game/shots.h"
#include "game/toughness.h"

// Picture 0 marks the bosses: they are drawn 50 pixels further left and leave at the bottom
// instead of wrapping. Picture 7 is the visitor. Weapon 10 falls to the default case of
// FireFirstWeapon.
const EnemyType EnemyTypeTable[kEnemyTypeCount] = {
    // hit points, shield, picture, speed class, score, weapon, second weapon flag, kind
    {50, 25, 3, 2, 2, 0, 0, 0},     // 0
    {60, 30, 5, 1, 2, 1, 0, 0},     // 1
    {50, 50, 6, 2, 3, 2, 0, 0},     // 2
    {75, 50, 4, 2, 3, 4, 0, 0},     // 3
    {75, 50, 2, 1, 4, 3, 0, 0},     // 4
    {100, 50, 1, 1, 4, 5, 1, 1},    // 5
    {50, 30, 3, 2, 2, 3, 1, 0},     // 6
    {60, 40, 5, 2, 2, 4, 0, 0},     // 7
    {50, 60, 6, 2, 3, 5, 0, 0},     // 8
    {75, 80, 4, 2, 3, 4, 0, 0},     // 9
    {75, 80, 2, 1, 4, 3, 1, 0},     // 10
    {100, 80, 1, 1, 4, 8, 1, 1},    // 11
    {150, 200, 0, 0, 10, 9, 1, 3},  // 12: boss
    {200, 250, 0, 0, 10, 9, 1, 3},  // 13: boss from 1000 points
    {200, 0, 7, 2, 1, 10, 0, 0},    // 14: visitor, cannot fire
};

namespace {

// Any speed class other than 0 or 1 moves 2 pixels.
int MoveStep(uint8_t speedClass) {
  if (speedClass == 0) return HalfStep();
  return speedClass == 1 ? 1 : 2;
}

void FireFirstWeapon(const EnemyRecord& e) {
  // The fall speed is twice the speed class, so a speed-class-0 boss would fire standing shots;
  // weapon 9 uses its own fall of 2 instead.
  int fall = 2 * e.SpeedClass;
  switch (e.Weapon) {
    case 0: case 1: case 2:
      AddShot(e.X, e.Y + 5, e.Weapon + 1, fall, 5 * (e.Weapon + 1), 0);
      break;
    // Weapon 4, for example, gives kind 2 with damage 10, as a pair at x - 10 and x + 10.
    case 3: case 4: case 5: {
      int kind = e.Weapon - 2;
      AddShot(e.X - 10, e.Y, kind, fall, 5 * kind, 0);
      AddShot(e.X + 10, e.Y, kind, fall, 5 * kind, 0);
      break;
    }
    case 6: case 7: case 8: {
      int kind = e.Weapon - 5;
      AddShot(e.X, e.Y + 5, kind, fall, 5 * kind, 0);
      AddShot(e.X - 10, e.Y, kind, fall, 5 * kind, 0);
      AddShot(e.X + 10, e.Y, kind, fall, 5 * kind, 0);
      break;
    }
    case 9:
      AddShot(e.X, e.Y + 5, 3, 2, 15, 0);
      break;
    default:  // 10: the visitor only resets its timer
      break;
  }
}

void FireSecondWeapon(const EnemyRecord& e) {
  int fall = 2 * e.SpeedClass;
  switch (e.SecondWeapon) {
    case 0: AddShot(e.X, e.Y, 7, fall, 20, 1); break;
    case 1: AddShot(e.X, e.Y, 8, fall, 25, 1); break;
    case 2: AddShot(e.X, e.Y, 9, fall, 30, 1); break;
    // Second weapon 3 fires kind 0 at a fixed fall of 3; its last argument becomes 2 once the
    // score passes 490.
    default: AddShot(e.X, e.Y, 0, 3, 30, Game().Score > 490 ? 2 : 1); break;
  }
}

// 60 / maximum x value pixels; a zero maximum has no width and draws no bar.
void DrawEnemyGauge(int x, int y, int value, int maximum, int colour) {
  if (maximum == 0) return;
  // For example, value 30 of maximum 60 gives 30 pixels, and value 0 gives a zero-width box.
  double width = std::nearbyint(60.0 / maximum * value);
  FillBox(x, y, static_cast<int>(width), 2, colour);
}

}  // namespace

EnemyRecord* AddEnemy(int hitPoints, int shield, int picture, int speedClass, int scoreValue,
                      int weapon, int hasSecondWeapon, int secondWeapon, int type) {
  const GameState& game = Game();
  auto* enemy = InsertListElement(*game.EnemyList);
  if (!enemy) return nullptr;
  // The scaled values are narrowed to 16 bits. The element's timers start at zero with the new
  // element.
  enemy->HitPoints = static_cast<int16_t>(ScaleByToughness(hitPoints, game.Toughness));
  enemy->HitPointsMax = enemy->HitPoints;
  enemy->Shield = static_cast<int16_t>(ScaleByToughness(shield, game.Toughness));
  enemy->ShieldMax = enemy->Shield;
  enemy->X = 25 + RandomUpTo(974);
  // At y -75 the picture's top edge is at -125, above the screen.
  enemy->Y = -75;
  enemy->PictureIndex = static_cast<uint8_t>(picture);
  enemy->SpeedClass = static_cast<uint8_t>(speedClass);
  enemy->ScoreValue = static_cast<uint8_t>(scoreValue);
  enemy->Weapon = static_cast<uint8_t>(weapon);
  enemy->HasSecondWeapon = static_cast<uint8_t>(hasSecondWeapon);
  enemy->SecondWeapon = static_cast<uint8_t>(secondWeapon);
  enemy->Type = static_cast<uint8_t>(type);
  return enemy;
}

EnemyRecord* SpawnEnemy(int type) {
  if (type < 0 || type >= kEnemyTypeCount) return nullptr;
  const EnemyType& t = EnemyTypeTable[type];
  return AddEnemy(t.HitPoints, t.Shield, t.Picture, t.SpeedClass, t.ScoreValue, t.Weapon,
                  t.HasSecondWeapon, t.SecondWeapon, type);
}

void UpdateEnemies() {
  const GameState& game = Game();
  const Catalogue& assets = Assets();
  LinkedList<EnemyRecord>& list = *game.EnemyList;
  RewindList(list);
  while (auto* e = NextListElement(list)) {
    // A boss picture is 150 wide, so X - 50 - 25 = X - 75 centres it on X.
    int margin = e->PictureIndex == 0 ? 50 : 0;
    DrawEnemyGauge(e->X - 30, e->Y - 66, e->HitPoints, e->HitPointsMax, static_cast<int>(ComposeRGB(0, 255, 0)));
    DrawEnemyGauge(e->X - 30, e->Y - 64, e->Shield, e->ShieldMax, static_cast<int>(ComposeRGB(0, 0, 255)));
    DrawSpriteKeyed(assets.EnemySprites[e->PictureIndex & 7], e->X - margin - 25, e->Y - 50);

    e->Y += MoveStep(e->SpeedClass);
    // Removed enemies skip the firing below for this frame. Recycled ones keep their hit points,
    // shield and timers.
    if (e->Y > 850) {
      // Bosses and visitors leave; ordinary enemies come back at the top as they are.
      if (e->PictureIndex == 0 || e->PictureIndex == 7) {
        DeleteListElement(list);
        continue;
      }
      e->Y = -100;
      e->X = 25 + RandomUpTo(974);
    }

    e->FireTimer = static_cast<uint8_t>(e->FireTimer + 1);
    // 8-bit timer: fire after 91 frames, or after 46 for weapon 9 and for picture 6 (types 2 and
    // 8).
    if (e->FireTimer > 90 || (e->FireTimer > 45 && (e->Weapon == 9 || e->PictureIndex == 6))) {
      e->FireTimer = 0;
      FireFirstWeapon(*e);
    }
    if (e->HasSecondWeapon == 1) {
      e->SecondTimer = static_cast<int16_t>(e->SecondTimer + 1);
      // Fires after 251 frames, or 126 for second weapon 3; in the table that is only the bosses,
      // types 12 and 13.
      if (e->SecondTimer > 250 || (e->SecondTimer > 125 && e->SecondWeapon == 3)) {
        e->SecondTimer = 0;
        FireSecondWeapon(*e);
      }
    }
  }
}
