#include "game/shots.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game_fixture.h"
#include "game/collisions.h"
#include "game/enemies.h"
#include "game/explosions.h"

namespace {

using gametest::GameFixture;
using gametest::PlaceEnemy;

ShotRecord& ShotAt(int index) {
  auto* node = Game().ShotList->first;
  for (int i = 0; i < index; ++i) node = node->next;
  return node->element;
}

TEST_F(GameFixture, TypeZeroEnemyTakesThreeLevelZeroShots) {
  UpdateToughness();
  PlaceEnemy(0, 300, 300);
  MutableFrameInput().PointerX = 300;
  MutableFrameInput().LeftPressFrames = 1;
  const int expectedHitPoints[] = {33, 13};
  for (int hit = 0; hit < 2; ++hit) {
    HandlePlayerFire(300, 290 + 9, 0, 100, 0);   // one shot of damage 20 at (300, 290)
    ASSERT_EQ(ShotCount(), 1);
    EXPECT_EQ(Shots()[0].Damage, 20);
    ResolveShotHits();
    EXPECT_EQ(ShotCount(), 0);
    ASSERT_EQ(EnemyCount(), 1);
    EXPECT_EQ(Enemies()[0].HitPoints, expectedHitPoints[hit]);
    EXPECT_EQ(Enemies()[0].Shield, 0);
    // A spark at the shot that falls with the enemy.
    ExplosionRecord spark = Explosions().back();
    EXPECT_EQ(spark.Motion, 2);
    EXPECT_EQ(spark.X, 300);
    EXPECT_EQ(spark.Y, 286);
  }
  HandlePlayerFire(300, 299, 0, 100, 0);
  ResolveShotHits();
  EXPECT_EQ(Game().Score, 2);
  ASSERT_EQ(EnemyCount(), 1);   // the replacement
  EXPECT_EQ(Enemies()[0].Y, -75);
  EXPECT_EQ(Enemies()[0].HitPoints, 35);
  ExplosionRecord big = Explosions().back();
  EXPECT_EQ(big.Motion, 0);
  EXPECT_EQ(big.X, 300);
  EXPECT_EQ(big.Y, 300);
}

TEST_F(GameFixture, EnemyShotTakesShieldFirstThenHitPoints) {
  struct Case {
    int shield;
    int hitPoints;
    int shieldAfter;
    int hitPointsAfter;
    int sparks;
  };
  const Case cases[] = {
      {5, 100, 0, 90, 1},    // overflow into hit points, with a spark
      {20, 100, 5, 100, 0},  // absorbed
      {0, 10, 0, -5, 0},     // destroyed ship: no spark
  };
  for (const Case& c : cases) {
    EmptyGameplayLists();
    MutableGame().Shield = c.shield;
    MutableGame().HitPoints = c.hitPoints;
    MutableGame().HitFlash = 0;
    AddShot(512, 700, 3, 2, 15, 0);
    ResolveShotHits();
    EXPECT_EQ(Game().Shield, c.shieldAfter);
    EXPECT_EQ(Game().HitPoints, c.hitPointsAfter);
    EXPECT_EQ(Game().HitFlash, 255);
    EXPECT_EQ(ShotCount(), 0);
    ASSERT_EQ(ExplosionCount(), c.sparks);
    if (c.sparks) {
      EXPECT_EQ(Explosions()[0].Motion, -2);
      EXPECT_EQ(Explosions()[0].X, 512);
      EXPECT_EQ(Explosions()[0].Y, 716);
    }
  }
}

TEST_F(GameFixture, ShotBesideTheShipMisses) {
  AddShot(512 + 29, 700, 1, 2, 5, 0);   // hit box from 537: the ship ends at 536
  ResolveShotHits();
  EXPECT_EQ(ShotCount(), 1);
  EXPECT_EQ(Game().Shield, 50);
}

TEST_F(GameFixture, ReflectorSendsEnemyShotsBack) {
  MutableGame().ReflectorFrames = 10;
  const int kinds[] = {2, 0, 7, 1};
  const int reflected[] = {5, 10, 7, 4};
  for (int kind : kinds) AddShot(512, 700, kind, 2, 10, kind == 0 ? 2 : 0);
  ResolveShotHits();
  ASSERT_EQ(ShotCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Shots()[i].Kind, reflected[i]);
    EXPECT_EQ(Shots()[i].FallSpeed, -2);
    EXPECT_EQ(Shots()[i].Damage, 10);
  }
  EXPECT_EQ(Shots()[1].Homing, 2);
  EXPECT_EQ(Game().Shield, 50);
  EXPECT_EQ(Game().HitFlash, 0);

  // The reflected kind-5 shot now hits enemies like a player shot.
  EmptyGameplayLists();
  EnemyRecord* e = PlaceEnemy(0, 300, 300);
  e->HitPoints = 5;
  e->Shield = 0;
  AddShot(512, 700, 2, 2, 10, 0);
  ResolveShotHits();
  ShotAt(0).X = 300;
  ShotAt(0).Y = 290;
  ResolveShotHits();
  EXPECT_EQ(ShotCount(), 0);
  EXPECT_EQ(Game().Score, 2);
}

// A shot that can hit the ship is drawn with the enemies' picture of its kind, a rising one
// with the player's; the reflector turns an enemy's shot into one drawn as the player's.
TEST_F(GameFixture, EachSideOfAShotKindIsDrawnWithItsOwnPicture) {
  struct Case {
    int kind;
    int fallSpeed;
    uint32_t colour;
  };
  const Case cases[] = {
      {0, 3, gametest::kEnemyShotColour},  {1, 2, gametest::kEnemyShotColour},
      {3, 2, gametest::kEnemyShotColour},  {7, 2, gametest::kEnemyShotColour},
      {9, 2, gametest::kEnemyShotColour},  {9, 0, gametest::kEnemyShotColour},
      {4, -3, gametest::kOwnShotColour},   {6, -3, gametest::kOwnShotColour},
      {9, -1, gametest::kOwnShotColour},   {10, -3, gametest::kOwnShotColour},
      {7, -2, gametest::kOwnShotColour},
  };
  auto colourAt = [](int x, int y) {
    const uint32_t p = BackBufferPixels()[y * 1024 + x] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);   // back to red-low
  };
  for (const Case& c : cases) {
    EmptyGameplayLists();
    AddShot(300, 300, c.kind, c.fallSpeed, 10, 0);
    ClearFrame(0);
    Begin3D();
    UpdateShots();
    End3D();
    // Inside every kind's picture: kind 10 is drawn from (X - 16, Y - 16) like the large ones.
    EXPECT_EQ(colourAt(296, 296), c.colour) << "kind " << c.kind << ", fall speed " << c.fallSpeed;
  }

  EmptyGameplayLists();
  MutableGame().ReflectorFrames = 10;
  AddShot(512, 700, 2, 2, 10, 0);
  ResolveShotHits();
  ASSERT_EQ(ShotCount(), 1);
  ClearFrame(0);
  Begin3D();
  UpdateShots();
  End3D();
  EXPECT_EQ(colourAt(508, 696), gametest::kOwnShotColour);
}

TEST_F(GameFixture, MissileWithoutTargetFliesStraight) {
  PlaceEnemy(0, 100, 581);   // Y - 20 = 561 is not above the missile at 560
  AddShot(500, 560, 9, -1, 48, 2);
  Begin3D();
  UpdateShots();
  End3D();
  EXPECT_EQ(Shots()[0].X, 500);
  EXPECT_EQ(Shots()[0].Y, 559);
}

TEST_F(GameFixture, RisingShotHomesOnNearestEnemyFirstInListOnTies) {
  PlaceEnemy(0, 480, 300);
  PlaceEnemy(0, 520, 300);
  AddShot(500, 600, 9, -1, 48, 2);
  UpdateShots();
  EXPECT_EQ(Shots()[0].X, 498);

  EmptyGameplayLists();
  PlaceEnemy(0, 520, 300);
  PlaceEnemy(0, 480, 300);
  AddShot(500, 600, 9, -1, 48, 2);
  UpdateShots();
  EXPECT_EQ(Shots()[0].X, 502);
}

TEST_F(GameFixture, FallingHomingShotMayStepPastAndBack) {
  MutableFrameInput().PointerX = 512;
  AddShot(511, 100, 7, 2, 20, 2);   // 511 -> 513 -> 511
  AddShot(510, 100, 7, 2, 20, 2);   // 510 -> 512
  AddShot(530, 100, 7, 2, 20, 2);   // 530 -> 528
  UpdateShots();
  EXPECT_EQ(Shots()[0].X, 511);
  EXPECT_EQ(Shots()[1].X, 512);
  EXPECT_EQ(Shots()[2].X, 528);
  EXPECT_EQ(Shots()[0].Y, 102);
}

TEST_F(GameFixture, ShotsLeaveTheScreen) {
  AddShot(100, 799, 1, 2, 5, 0);    // 801: gone
  AddShot(200, 798, 1, 2, 5, 0);    // 800: stays
  AddShot(300, -30, 4, -3, 20, 0);  // -33: gone
  AddShot(400, -29, 4, -3, 20, 0);  // -32: stays
  UpdateShots();
  ASSERT_EQ(ShotCount(), 2);
  EXPECT_EQ(Shots()[0].X, 200);
  EXPECT_EQ(Shots()[1].X, 400);
}

TEST_F(GameFixture, VolleysByLevelAndOneVolleyPerClick) {
  MutableFrameInput().LeftPressFrames = 1;
  HandlePlayerFire(500, 710, 3, 100, 0);
  std::vector<ShotRecord> shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].X, 500);
  EXPECT_EQ(shots[0].Y, 701);
  EXPECT_EQ(shots[0].Kind, 6);
  EXPECT_EQ(shots[0].Damage, 30);
  EXPECT_EQ(shots[1].X, 477);
  EXPECT_EQ(shots[1].Y, 710);
  EXPECT_EQ(shots[1].Kind, 4);
  EXPECT_EQ(shots[1].Damage, 20);
  EXPECT_EQ(shots[2].X, 523);
  EXPECT_EQ(shots[2].FallSpeed, -3);

  EmptyGameplayLists();
  MutableFrameInput().LeftPressFrames = 2;   // held: no new volley
  HandlePlayerFire(500, 710, 11, 100, 0);
  EXPECT_EQ(ShotCount(), 0);
  MutableFrameInput().LeftPressFrames = 1;
  HandlePlayerFire(500, 710, 11, 100, 0);
  ASSERT_EQ(ShotCount(), 3);
  for (const ShotRecord& s : Shots()) EXPECT_EQ(s.Kind, 6);
}

TEST_F(GameFixture, MissilesRechargeEvery302FramesUpToThree) {
  MutableGame().Missiles = 0;
  MutableGame().MissileRecharge = 0;
  for (int frame = 1; frame <= 301; ++frame) HandlePlayerFire(500, 710, 6, 100, 0);
  EXPECT_EQ(Game().Missiles, 0);
  EXPECT_EQ(Game().MissileRecharge, 301);
  HandlePlayerFire(500, 710, 6, 100, 0);
  EXPECT_EQ(Game().Missiles, 1);
  EXPECT_EQ(Game().MissileRecharge, 0);

  // With three in stock the counter stands still; firing one lets it go on from there.
  MutableGame().Missiles = 3;
  MutableGame().MissileRecharge = 100;
  HandlePlayerFire(500, 710, 6, 100, 0);
  EXPECT_EQ(Game().MissileRecharge, 100);
  MutableFrameInput().RightPressFrames = 1;
  HandlePlayerFire(500, 710, 6, 100, 0);
  EXPECT_EQ(Game().Missiles, 2);
  EXPECT_EQ(Game().MissileRecharge, 101);
  ShotRecord missile = Shots().back();
  EXPECT_EQ(missile.Kind, 9);
  EXPECT_EQ(missile.FallSpeed, -1);
  EXPECT_EQ(missile.Damage, 48);
  EXPECT_EQ(missile.Homing, 2);
  EXPECT_EQ(missile.Y, 710);

  // Below level 6 there are neither missiles nor recharge.
  MutableGame().MissileRecharge = 5;
  HandlePlayerFire(500, 710, 5, 100, 0);
  EXPECT_EQ(Game().Missiles, 2);
  EXPECT_EQ(Game().MissileRecharge, 5);
}

TEST_F(GameFixture, DoubleScoreDoublesKillsButNotRamming) {
  MutableGame().DoubleScoreFrames = 10;
  EnemyRecord* e = PlaceEnemy(0, 300, 300);
  e->HitPoints = 1;
  e->Shield = 0;
  AddShot(300, 290, 4, -3, 20, 0);
  ResolveShotHits();
  EXPECT_EQ(Game().Score, 4);

  EmptyGameplayLists();
  EnemyRecord* rammer = PlaceEnemy(0, 512, 700);
  rammer->HitPoints = 6;
  rammer->Shield = 4;   // a quarter is 2.5: 47.5 rounds to the even 48
  ResolveRamming();
  EXPECT_EQ(Game().Score, 6);
  EXPECT_EQ(Game().Shield, 48);
  EXPECT_EQ(Game().HitFlash, 255);
  ASSERT_EQ(EnemyCount(), 1);   // replaced
  EXPECT_EQ(Enemies()[0].Y, -75);
  EXPECT_EQ(Explosions().back().Motion, 0);
}

TEST_F(GameFixture, RammingOverflowsIntoHitPointsAndBossesAreNotReplaced) {
  MutableGame().Shield = 10;
  EnemyRecord* boss = PlaceEnemy(12, 512, 650);
  boss->HitPoints = 100;
  boss->Shield = 40;    // 10 - 35 = -25
  ResolveRamming();
  EXPECT_EQ(Game().Shield, 0);
  EXPECT_EQ(Game().HitPoints, 75);
  EXPECT_EQ(Game().Score, 10);
  EXPECT_EQ(EnemyCount(), 0);
}

TEST_F(GameFixture, ReplacementTakesTheDestroyedEnemysPlaceInTheList) {
  PlaceEnemy(1, 100, 300);
  EnemyRecord* middle = PlaceEnemy(0, 300, 300);
  middle->HitPoints = 1;
  middle->Shield = 0;
  PlaceEnemy(1, 700, 300);
  AddShot(300, 290, 4, -3, 20, 0);
  ResolveShotHits();
  std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 3u);
  EXPECT_EQ(enemies[0].X, 100);
  EXPECT_EQ(enemies[1].Y, -75);   // the replacement, where the destroyed one was
  EXPECT_EQ(enemies[2].X, 700);
}

// The generator's draws in a given order from `seed`, for comparing against play's draws.
std::vector<int32_t> Draws(uint32_t seed, std::initializer_list<int32_t> maxima) {
  SeedRandomGenerator(seed);
  std::vector<int32_t> out;
  for (int32_t max : maxima) out.push_back(RandomUpTo(max));
  return out;
}

int8_t AngleOf(int32_t drawn) { return static_cast<int8_t>(static_cast<uint8_t>(drawn)); }

TEST_F(GameFixture, KillsAndRammingDrawAngleThenTypeThenPositionAndNothingElse) {
  // A kill by a shot: explosion angle, replacement type, replacement x; then the next draw
  // must be the generator's next word, so no call was added or skipped.
  MutableGame().Level = 11;
  EnemyRecord* e = PlaceEnemy(1, 300, 300);
  e->HitPoints = 1;
  e->Shield = 0;
  AddShot(300, 290, 4, -3, 20, 0);
  std::vector<int32_t> expected = Draws(77, {360, 11, 974, -1});
  SeedRandomGenerator(77);
  ResolveShotHits();
  ASSERT_EQ(EnemyCount(), 1);
  EXPECT_EQ(Explosions().back().Angle, AngleOf(expected[0]));
  EXPECT_EQ(Enemies()[0].Type, expected[1]);
  EXPECT_EQ(Enemies()[0].X, 25 + expected[2]);
  EXPECT_EQ(RandomUpTo(-1), expected[3]);

  // Two enemies rammed in one walk: each explodes and is replaced in list order.
  EmptyGameplayLists();
  MutableGame().Level = 4;
  PlaceEnemy(1, 500, 700);
  PlaceEnemy(2, 530, 700);
  expected = Draws(78, {360, 4, 974, 360, 4, 974, -1});
  SeedRandomGenerator(78);
  ResolveRamming();
  std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  std::vector<ExplosionRecord> explosions = Explosions();
  ASSERT_EQ(explosions.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(explosions[i].Angle, AngleOf(expected[3 * i]));
    EXPECT_EQ(enemies[i].Type, expected[3 * i + 1]);
    EXPECT_EQ(enemies[i].X, 25 + expected[3 * i + 2]);
    EXPECT_EQ(enemies[i].Y, -75);
  }
  EXPECT_EQ(RandomUpTo(-1), expected[6]);

  // A boss kill draws only the angle; a damaging hit only the spark's angle; a hit absorbed
  // by the shield draws nothing.
  EmptyGameplayLists();
  EnemyRecord* boss = PlaceEnemy(12, 300, 300);
  boss->HitPoints = 1;
  boss->Shield = 0;
  AddShot(300, 290, 4, -3, 20, 0);
  EnemyRecord* tough = PlaceEnemy(1, 700, 300);
  tough->HitPoints = 100;
  tough->Shield = 10;
  AddShot(700, 290, 4, -3, 20, 0);   // 10 through the shield: a spark
  AddShot(700, 290, 4, -3, 5, 0);    // the shield is spent: 5 hit points, another spark
  expected = Draws(79, {360, 360, 360, -1});
  SeedRandomGenerator(79);
  ResolveShotHits();
  EXPECT_EQ(ShotCount(), 0);
  explosions = Explosions();
  ASSERT_EQ(explosions.size(), 3u);
  EXPECT_EQ(explosions[0].Motion, 0);
  EXPECT_EQ(explosions[1].Motion, 1);   // falls with the type-1 enemy
  EXPECT_EQ(explosions[2].Motion, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(explosions[i].Angle, AngleOf(expected[i]));
  EXPECT_EQ(RandomUpTo(-1), expected[3]);
  ASSERT_EQ(EnemyCount(), 1);
  EXPECT_EQ(Enemies()[0].HitPoints, 85);
}

TEST_F(GameFixture, FirstEnemyInListTakesTheShotAndLaterShotsSeeTheListAfterIt) {
  // Two enemies under one shot: only the first in the list is hit.
  PlaceEnemy(1, 300, 300)->Shield = 0;
  PlaceEnemy(1, 310, 300)->Shield = 0;
  int hitPoints = Enemies()[0].HitPoints;
  AddShot(305, 290, 4, -3, 20, 0);
  ResolveShotHits();
  EXPECT_EQ(ShotCount(), 0);
  EXPECT_EQ(Enemies()[0].HitPoints, hitPoints - 20);
  EXPECT_EQ(Enemies()[1].HitPoints, hitPoints);

  // Two shots at one enemy that the first destroys: the second finds no enemy there and
  // flies on; a third behind it still hits another enemy in the same walk.
  EmptyGameplayLists();
  MutableGame().Level = 0;
  EnemyRecord* weak = PlaceEnemy(1, 300, 300);
  weak->HitPoints = 1;
  weak->Shield = 0;
  PlaceEnemy(1, 700, 300)->Shield = 0;
  AddShot(300, 290, 4, -3, 20, 0);
  AddShot(300, 290, 5, -3, 25, 0);
  AddShot(700, 290, 6, -3, 30, 0);
  ResolveShotHits();
  std::vector<ShotRecord> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].Kind, 5);
  std::vector<EnemyRecord> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_EQ(enemies[0].Y, -75);                       // the replacement
  EXPECT_EQ(enemies[1].HitPoints, hitPoints - 30);    // hit by the third shot
}

TEST_F(GameFixture, HomingDistanceTruncatesTowardZeroAndBossSparksDrift) {
  // Both at distance 4 when -3 / 2 truncates to -1 (the first in the list wins the tie);
  // flooring would make the second nearer (3) and steer left.
  PlaceEnemy(1, 504, 580);   // |4| + (600 - 580 - 20) / 2 = 4
  PlaceEnemy(1, 495, 583);   // |-5| + (600 - 583 - 20) / 2 = 5 + (-3 / 2) = 4
  AddShot(500, 600, 9, -1, 48, 2);
  UpdateShots();
  EXPECT_EQ(Shots()[0].X, 502);

  // A damaged boss gets a spark that drifts by HalfStep (motion -1), not its speed class.
  EmptyGameplayLists();
  EnemyRecord* boss = PlaceEnemy(12, 300, 300);
  boss->HitPoints = 100;
  boss->Shield = 0;
  AddShot(300, 290, 4, -3, 20, 0);
  ResolveShotHits();
  ASSERT_EQ(ExplosionCount(), 1);
  EXPECT_EQ(Explosions()[0].Motion, -1);
  EXPECT_EQ(Explosions()[0].Y, 286);
  EXPECT_EQ(Enemies()[0].HitPoints, 80);
}

}  // namespace
