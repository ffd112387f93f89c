// The ship and its gauges.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "game/ship_display.h"

namespace {

using gametest::GameFixture;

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
    MutableGame().Level = level;
    ClearFrame(0);
    DrawShip(512, 710, 0);
    // The cannons stand at x - 30 and x + 14, 8 below the reference y.
    EXPECT_EQ(LeftmostColumn(725, 0x404040), level > 2 ? 482 : -1);
    EXPECT_EQ(LeftmostColumn(700, 0x808080), 487);
  }
}

TEST_F(GameFixture, ShipDrawsCannonsThenBodyThenBubble) {
  MutableGame().Level = 3;
  Catalogue withBubble = Assets();
  withBubble.ShieldBubble = gametest::TransformedSprite(64, 64, 0x20C020);
  UseCatalogue(withBubble);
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
