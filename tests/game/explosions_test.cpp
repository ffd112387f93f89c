// Explosions: how long they live, how sparks move, how the big one grows and turns.
#include <gtest/gtest.h>

#include <utility>

#include "game_fixture.h"
#include "game/explosions.h"

namespace {

using gametest::GameFixture;

int FramesAlive(int motion) {
  AddExplosion(500, 300, motion);
  int frames = 0;
  while (ListElementCount(*Game().ExplosionList) > 0 && frames < 1000) {
    Begin3D();
    UpdateExplosions();
    End3D();
    ++frames;
  }
  return frames;
}

TEST_F(GameFixture, ExplosionLives52FramesAndSpark9) {
  EXPECT_EQ(FramesAlive(0), 52);
  EXPECT_EQ(FramesAlive(2), 9);
  EXPECT_EQ(FramesAlive(-2), 9);
}

TEST_F(GameFixture, SparksMoveByTheirMotion) {
  MutableFrameInput().AnimationTick = 0;
  AddExplosion(100, 100, 3);    // falls 3 per frame
  AddExplosion(200, 100, -2);   // stands
  AddExplosion(300, 100, -1);   // drifts by HalfStep
  for (int i = 0; i < 6; ++i) {
    AdvanceAnimationTick();
    UpdateExplosions();
  }
  std::vector<ExplosionRecord> e = Explosions();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].Y, 118);
  EXPECT_EQ(e[1].Y, 100);
  EXPECT_EQ(e[2].Y, 103);
  EXPECT_EQ(e[0].Life, 255 - 6 * 30);
}

TEST_F(GameFixture, ExplosionAngleKeepsTheLow8Bits) {
  for (int i = 0; i < 200; ++i) {
    SeedRandomGenerator(static_cast<uint32_t>(i));
    int32_t drawn = RandomUpTo(360);
    SeedRandomGenerator(static_cast<uint32_t>(i));
    ExplosionRecord* e = AddExplosion(0, 0, 0);
    int expected = drawn < 128 ? drawn : drawn - 256;   // 128..255 negative, 256..360 0..104
    EXPECT_EQ(e->Angle, expected) << drawn;
  }
}

// First and last lit column of row y in the back buffer, or {-1, -1}.
std::pair<int, int> LitColumns(int y) {
  const uint32_t* pixels = BackBufferPixels();
  int first = -1, last = -1;
  for (int x = 0; x < 1024; ++x) {
    if ((pixels[y * 1024 + x] & 0xFFFFFF) == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST_F(GameFixture, BigExplosionGrowsFromItsCentreAndTurnsByItsOwnAngleEachFrame) {
  MutableFrameInput().AnimationTick = 0;   // HalfStep 0: the explosion stays at y 300
  ExplosionRecord* e = AddExplosion(500, 300, 0);
  e->Angle = 0;
  // Life 255: size 94.89 -> 95, left edge 500 - 47.45 -> 453. Life 250: 96.74 -> 97 at 452.
  const std::pair<int, int> expected[] = {{453, 547}, {452, 548}};
  for (const auto& columns : expected) {
    ClearFrame(0);
    Begin3D();
    UpdateExplosions();
    End3D();
    EXPECT_EQ(LitColumns(300), columns);
  }
  for (int frame = 2; frame < 50; ++frame) UpdateExplosions();
  ClearFrame(0);
  Begin3D();
  UpdateExplosions();   // Life 5: size 187.2 -> 187 at 500 - 93.6 -> 406
  End3D();
  EXPECT_EQ(LitColumns(300), std::make_pair(406, 592));
  UpdateExplosions();   // Life 0 is still drawn (invisibly), then the explosion is gone
  EXPECT_EQ(ExplosionCount(), 0);

  // Turned 45 degrees: a diamond, the same in every frame (the angle is set afresh, not added
  // up: a second 45 would give an upright square again).
  e = AddExplosion(500, 300, 0);
  e->Angle = 45;
  for (int frame = 0; frame < 2; ++frame) {
    ClearFrame(0);
    Begin3D();
    UpdateExplosions();
    End3D();
    EXPECT_EQ(BackBufferPixels()[(300 - 44) * 1024 + 500 - 44] & 0xFFFFFF, 0u) << frame;
    EXPECT_LT(LitColumns(300).first, 440) << frame;
  }
}

}  // namespace
