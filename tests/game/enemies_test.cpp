/*
 * Tests how enemies are spawned, move, fire and draw. Each test drives SpawnEnemy and
 * UpdateEnemies on the game fixture and reads the results from the enemy list, the shot list or
 * the back buffer. The drawing tests call UpdateEnemies between BeginDrawing(ScreenDrawTarget())
 * and EndDrawing, so one update both moves the enemies and draws them. Tests that spawn more than
 * once empty the gameplay lists first, so each check sees only its own enemy.
 */
#include "game/enemies.h"

#include <gtest/gtest.h>

#include "engine/gfx/drawing.h"
#include "game_fixture.h"
#include "game/shots.h"

namespace {

using gametest::GameFixture;

// Pixels of one colour (red in the low byte) in row y of the back buffer: first column and count.
std::pair<int, int> ColourRun(int y, uint32_t rgb) {
  const uint32_t* pixels = BackBufferPixels();
  // Red and blue swap places to match the buffer's byte order: 0xFF0000 is searched as 0x0000FF.
  uint32_t want = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  int first = -1, count = 0;
  // This counts every matching pixel in the row, not only one unbroken run. `first` stays -1 when
  // the colour is absent.
  for (int x = 0; x < 1024; ++x) {
    if ((pixels[y * 1024 + x] & 0xFFFFFF) != want) continue;
    if (first < 0) first = x;
    ++count;
  }
  return {first, count};
}

TEST_F(GameFixture, EnemyGaugeWidthsRoundHalvesToEvenAndZeroMaximumDrawsNoBar) {
  struct Case {
    int type;
    int16_t hitPoints, hitPointsMax, shield, shieldMax;
    int green, blue;   // widths; 0 draws nothing
  };
  // Widths follow 60 * value / maximum, with halves rounded to even: 3 of 40 gives 4.5, which
  // becomes 4. A zero shield or a zero maximum draws no bar.
  const Case cases[] = {
      {0, 35, 35, 18, 18, 60, 60},
      {0, 1, 40, 3, 40, 2, 4},     // 1.5 -> 2, 4.5 -> 4
      {0, 5, 24, 7, 24, 12, 18},   // 12.5 -> 12, 17.5 -> 18
      {0, 20, 35, 0, 18, 34, 0},   // 34.28 -> 34; an empty shield draws no bar
      {14, 200, 200, 0, 0, 60, 0}, // the visitor's zero shield maximum
  };
  for (const Case& c : cases) {
    EmptyGameplayLists();
    EnemyRecord* e = SpawnEnemy(c.type);
    e->X = 300;
    e->Y = 200;
    e->HitPoints = c.hitPoints;
    e->HitPointsMax = c.hitPointsMax;
    e->Shield = c.shield;
    e->ShieldMax = c.shieldMax;
    ClearFrame(0);
    BeginDrawing(ScreenDrawTarget());
    UpdateEnemies();
    EndDrawing();
    std::pair<int, int> green = ColourRun(134, 0x00FF00);   // Y - 66
    std::pair<int, int> blue = ColourRun(136, 0xFF0000);    // Y - 64
    EXPECT_EQ(green.second, c.green) << c.hitPoints << "/" << c.hitPointsMax;
    // The start column is checked only when a bar is drawn. Both bars begin at X - 30 = 270.
    if (c.green > 0) {
      EXPECT_EQ(green.first, 270);
    }
    EXPECT_EQ(blue.second, c.blue) << c.shield << "/" << c.shieldMax;
    if (c.blue > 0) {
      EXPECT_EQ(blue.first, 270);
    }
  }
}

TEST_F(GameFixture, EnemyPicturesStandOnTheirCentreAndTopEdge) {
  // The boss picture is 150 wide and shifted by its 50-pixel margin.
  for (int type : {0, 12}) {
    EmptyGameplayLists();
    EnemyRecord* e = SpawnEnemy(type);
    e->X = 400;
    e->Y = 300;
    ClearFrame(0);
    BeginDrawing(ScreenDrawTarget());
    UpdateEnemies();
    EndDrawing();
    uint32_t colour = type == 12 ? 0x0000FF : 0x00FFFF;
    // The top edge lies at Y - 50 = 250. The ordinary picture is 50 wide, centred at 400 - 25 =
    // 375; the boss is 150 wide, starting at 400 - 75 = 325.
    EXPECT_EQ(ColourRun(249, colour).first, -1) << type;   // nothing above Y - 50
    std::pair<int, int> top = ColourRun(250, colour);
    EXPECT_EQ(top.first, type == 12 ? 325 : 375) << type;
    EXPECT_EQ(top.second, type == 12 ? 150 : 50) << type;
  }
}

TEST_F(GameFixture, NewEnemyStrengthAtScoreZero) {
  // UpdateToughness runs at score 0 before spawning, so these strengths are the score-0 values.
  MutableGame().Score = 0;
  UpdateToughness();
  EnemyRecord* zero = SpawnEnemy(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->HitPoints, 35);
  EXPECT_EQ(zero->Shield, 18);
  EXPECT_EQ(zero->HitPointsMax, 35);
  EXPECT_EQ(zero->ShieldMax, 18);
  EXPECT_EQ(zero->Y, -75);
  EXPECT_GE(zero->X, 25);
  EXPECT_LE(zero->X, 999);
  EnemyRecord* three = SpawnEnemy(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->HitPoints, 53);
  EXPECT_EQ(three->Shield, 35);
  EXPECT_EQ(three->PictureIndex, 4);
  EXPECT_EQ(three->Weapon, 4);
  EXPECT_EQ(three->Type, 3);
  EXPECT_EQ(EnemyCount(), 2);
}

TEST_F(GameFixture, TypesOutsideTheTableAddNothing) {
  // Types 0 to 14 are valid. -1 and 15 return nullptr and leave the list unchanged.
  EXPECT_EQ(SpawnEnemy(-1), nullptr);
  EXPECT_EQ(SpawnEnemy(15), nullptr);
  EXPECT_EQ(EnemyCount(), 0);
  EXPECT_NE(SpawnEnemy(14), nullptr);
  EXPECT_EQ(EnemyCount(), 1);
}

TEST_F(GameFixture, OrdinaryEnemyWrapsAndKeepsDamage) {
  EnemyRecord* e = SpawnEnemy(0);
  // At Y 849 one update moves the enemy past 850. It comes back at -100 with a new X in 25..999
  // and keeps its damage.
  e->Y = 849;
  e->HitPoints = 7;
  e->Shield = 0;
  UpdateEnemies();   // speed class 2: 851 > 850
  ASSERT_EQ(EnemyCount(), 1);
  EnemyRecord after = Enemies()[0];
  EXPECT_EQ(after.Y, -100);
  EXPECT_EQ(after.HitPoints, 7);
  EXPECT_GE(after.X, 25);
  EXPECT_LE(after.X, 999);
}

TEST_F(GameFixture, BossesAndVisitorsLeaveAtTheBottom) {
  SpawnEnemy(14)->Y = 849;
  SpawnEnemy(12)->Y = 851;   // speed class 0 moves by HalfStep, already past
  EnemyRecord* stays = SpawnEnemy(1);
  stays->Y = 849;            // speed 1: 850 is not past the edge
  UpdateEnemies();
  ASSERT_EQ(EnemyCount(), 1);
  EXPECT_EQ(Enemies()[0].Type, 1);
  EXPECT_EQ(Enemies()[0].Y, 850);
}

TEST_F(GameFixture, BossFiresEvery46FramesAndItsSecondWeaponEvery126) {
  MutableGame().Score = 500;
  EnemyRecord* boss = SpawnEnemy(12);
  boss->Y = 100;
  std::vector<int> firstWeapon, secondWeapon;
  for (int frame = 1; frame <= 260; ++frame) {
    int before = ShotCount();
    UpdateEnemies();
    // Only the last shot added in a frame is classified. This works because no frame up to 260 is
    // a multiple of both 46 and 126, whose least common multiple is 2898.
    if (ShotCount() > before) {
      ShotRecord last = Shots().back();
      if (last.Kind == 3) firstWeapon.push_back(frame);
      if (last.Kind == 0) secondWeapon.push_back(frame);
    }
  }
  EXPECT_EQ(firstWeapon, (std::vector<int>{46, 92, 138, 184, 230}));
  EXPECT_EQ(secondWeapon, (std::vector<int>{126, 252}));
  for (const ShotRecord& s : Shots()) {
    if (s.Kind == 3) {
      EXPECT_EQ(s.FallSpeed, 2);
      EXPECT_EQ(s.Damage, 15);
      EXPECT_EQ(s.Homing, 0);
    } else {
      EXPECT_EQ(s.FallSpeed, 3);
      EXPECT_EQ(s.Damage, 30);
      EXPECT_EQ(s.Homing, 2);   // score above 490
    }
  }
}

TEST_F(GameFixture, WeaponsAddTheirShotsInOrder) {
  EnemyRecord* e = SpawnEnemy(11);   // weapon 8, second weapon 1, speed class 1
  e->X = 300;
  e->Y = 200;
  // These timers make both weapons fire in this single update: first three kind-3 shots, then the
  // kind-8 shot.
  e->FireTimer = 90;
  e->SecondTimer = 250;
  UpdateEnemies();
  std::vector<ShotRecord> shots = Shots();
  ASSERT_EQ(shots.size(), 4u);
  // The enemy moved to 201 before firing.
  EXPECT_EQ(shots[0].X, 300);
  // The first shot starts 5 below the enemy's Y of 201; the others start at 201.
  EXPECT_EQ(shots[0].Y, 206);
  EXPECT_EQ(shots[1].X, 290);
  EXPECT_EQ(shots[2].X, 310);
  EXPECT_EQ(shots[2].Y, 201);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shots[i].Kind, 3);
    EXPECT_EQ(shots[i].FallSpeed, 2);
    EXPECT_EQ(shots[i].Damage, 15);
  }
  EXPECT_EQ(shots[3].Kind, 8);
  EXPECT_EQ(shots[3].Damage, 25);
  EXPECT_EQ(shots[3].Homing, 1);
  EXPECT_EQ(shots[3].Y, 201);
}

TEST_F(GameFixture, VisitorNeverFires) {
  // The visitor (type 14) starts at Y 0, and over 300 updates it adds no shot.
  EnemyRecord* v = SpawnEnemy(14);
  v->Y = 0;
  for (int i = 0; i < 300; ++i) UpdateEnemies();
  EXPECT_EQ(ShotCount(), 0);
}

}  // namespace
