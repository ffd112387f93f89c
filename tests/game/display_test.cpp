// Explosions, the item and the ship's gauges.
#include <gtest/gtest.h>

#include <utility>

#include "game_fixture.h"
#include "game/explosions.h"
#include "game/items.h"
#include "game/ship_display.h"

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
  FrameInput().AnimationTick = 0;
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

TEST_F(GameFixture, ItemEffectsClamp) {
  struct Case {
    int kind;
    int score, shield;
    int scoreAfter, shieldAfter;
  };
  const Case cases[] = {
      {1, 7, 10, 12, 10},  {3, 0, 40, 0, 50}, {3, 0, 30, 0, 45},
      {4, 3, 10, 0, 10},   {5, 7, 10, 0, 10}, {5, 17, 10, 7, 10},
  };
  for (const Case& c : cases) {
    Game().Score = c.score;
    Game().Shield = c.shield;
    ApplyItemEffect(c.kind);
    EXPECT_EQ(Game().Score, c.scoreAfter) << "kind " << c.kind;
    EXPECT_EQ(Game().Shield, c.shieldAfter) << "kind " << c.kind;
  }
  ApplyItemEffect(2);
  EXPECT_EQ(Game().DoubleScoreFrames, 500);
  ApplyItemEffect(6);
  EXPECT_EQ(Game().ReflectorFrames, 550);
}

TEST_F(GameFixture, ItemIsMadeInTheFirstFrameAndFalls) {
  FrameInput().PointerX = 12;
  Game().ItemY = 810;
  UpdateItem();
  EXPECT_EQ(Game().ItemY, -31);
  EXPECT_GE(Game().ItemX, 12);
  EXPECT_LE(Game().ItemX, 1012);
  EXPECT_GE(Game().ItemKind, 1);
  EXPECT_LE(Game().ItemKind, 6);
  UpdateItem();
  EXPECT_EQ(Game().ItemY, -30);
}

TEST_F(GameFixture, ItemTouchingTheShipIsAppliedAtOnce) {
  FrameInput().PointerX = 512;
  Game().ItemX = 512;
  Game().ItemY = 690;
  Game().ItemKind = 1;
  Game().Score = 0;
  UpdateItem();
  EXPECT_EQ(Game().Score, 5);
  EXPECT_EQ(Game().ItemY, -31);   // a new item at once, then moved

  // Just above the ship's item shape (top 670): the 64-pixel box ends at 669.
  Game().ItemX = 512;
  Game().ItemY = 637;
  Game().ItemKind = 1;
  UpdateItem();
  EXPECT_EQ(Game().Score, 5);
  EXPECT_EQ(Game().ItemY, 638);
}

TEST_F(GameFixture, NewItemDrawsXThenKindAndAPickUpInItsFirstFrameDrawsTwice) {
  SeedRandomGenerator(5);
  const int32_t x1 = RandomUpTo(1000), kind1 = RandomUpTo(5);
  const int32_t x2 = RandomUpTo(1000), kind2 = RandomUpTo(5), next = RandomUpTo(-1);
  // The ship stands under the first new item, and a stand-in item shape tall enough to
  // reach it from the top makes that item touch the ship in the frame it is made.
  SeedRandomGenerator(5);
  Game().ItemY = 801;
  Game().Score = 100;
  FrameInput().PointerX = 12 + x1;
  const Catalogue saved = Assets();
  Assets().ItemHitBox = gametest::PlainSprite(64, 800, 0xFFFFFF);
  UpdateItem();
  Assets() = saved;
  EXPECT_EQ(Game().ItemX, 12 + x2);
  EXPECT_EQ(Game().ItemKind, 1 + kind2);
  EXPECT_EQ(Game().ItemY, -31);
  const int scoreAfter[] = {105, 100, 100, 95, 90, 100};
  EXPECT_EQ(Game().Score, scoreAfter[kind1]);
  EXPECT_EQ(RandomUpTo(-1), next);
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
  FrameInput().AnimationTick = 0;   // HalfStep 0: the explosion stays at y 300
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

// Leftmost column of the colour in row y of the last drawing, or -1.
int LeftmostColumn(int y, uint32_t rgb) {
  const uint32_t* pixels = BackBufferPixels();
  uint32_t want = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  for (int x = 0; x < 1024; ++x) {
    if ((pixels[y * 1024 + x] & 0xFFFFFF) == want) return x;
  }
  return -1;
}

TEST_F(GameFixture, GaugePositions) {
  struct Case {
    bool compact;
    float hitPoints;
    int shieldValue;
    int hitPointBarX;
    int shieldBarX;
  };
  const Case cases[] = {
      {false, 100, 100, 770, 768},
      {false, 50, 50, 897, 896},
      {true, 100, 100, 898, 896},
      {true, 50, 50, 961, 960},
      {false, 0, 0, -1, -1},   // empty: drawn at 1024, off the screen
  };
  for (const Case& c : cases) {
    SelectGaugeSize(c.compact);
    ClearFrame(0);
    Begin3D();
    DrawHitPointGauge(768, -8, c.hitPoints);
    DrawShieldGauge(768, 56, c.shieldValue);
    End3D();
    EXPECT_EQ(LeftmostColumn(10, gametest::kHitPointBarColour), c.hitPointBarX)
        << c.compact << " " << c.hitPoints;
    EXPECT_EQ(LeftmostColumn(80, gametest::kShieldBarColour), c.shieldBarX)
        << c.compact << " " << c.shieldValue;
  }
}

TEST_F(GameFixture, ShipWithSideCannonsFromLevelThree) {
  for (int level : {2, 3}) {
    Game().Level = level;
    ClearFrame(0);
    DrawShip(512, 710, 0);
    // The cannons stand at x - 30 and x + 14, 8 below the reference y.
    EXPECT_EQ(LeftmostColumn(725, 0x404040), level > 2 ? 482 : -1);
    EXPECT_EQ(LeftmostColumn(700, 0x808080), 487);
  }
}

TEST_F(GameFixture, ShipDrawsCannonsThenBodyThenBubble) {
  Game().Level = 3;
  Assets().ShieldBubble = gametest::TransformedSprite(64, 64, 0x20C020);
  auto pixel = [](int x, int y) {
    uint32_t p = BackBufferPixels()[y * 1024 + x] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);   // back to red-low
  };
  for (int bubble : {0, 1}) {
    ClearFrame(0);
    Begin3D();
    DrawShip(512, 710, bubble);
    End3D();
    // The body covers the left cannon where they meet; the bubble (480..543 x 670..733)
    // covers both.
    EXPECT_EQ(pixel(490, 720), bubble ? 0x20C020u : 0x808080u) << bubble;
    EXPECT_EQ(pixel(484, 720), bubble ? 0x20C020u : 0x404040u) << bubble;
    EXPECT_EQ(pixel(512, 700), bubble ? 0x20C020u : 0x808080u) << bubble;
    EXPECT_EQ(pixel(512, 740), 0x808080u) << bubble;   // the body below the bubble
  }
}

}  // namespace
