#include "engine/gfx/sprite.h"

#include "gfx_test_support.h"

namespace gfxtest {
namespace {

class SpriteTest : public DisplayTest {};

std::vector<uint32_t> Solid(int width, int height, uint32_t argb) {
  return std::vector<uint32_t>(static_cast<size_t>(width) * height, argb);
}

TEST_F(SpriteTest, RectanglesOverlapOnlyWhenTheyShareArea) {
  intptr_t a = Sprite(10, 10, Solid(10, 10, Argb(255, 1, 2, 3)), false, 0);
  intptr_t b = Sprite(10, 10, Solid(10, 10, Argb(255, 1, 2, 3)), false, 0);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  struct Case {
    int x2, y2, expected;
  } cases[] = {{10, 0, 0}, {9, 0, 1}, {0, 10, 0}, {0, 9, 1}, {-10, 0, 0}, {-9, -9, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpritesOverlap(a, 0, 0, b, c.x2, c.y2), c.expected) << c.x2 << "," << c.y2;
    EXPECT_EQ(SpritesOverlap(b, c.x2, c.y2, a, 0, 0), c.expected) << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(SpritesOverlap(a, 0, 0, 12345, 0, 0), 0);
  EXPECT_EQ(SpritesTouch(a, 0, 0, 12345, 0, 0), 0);
}

TEST_F(SpriteTest, TouchIgnoresKeyPixelsAndStopsAtAnyVisiblePair) {
  // Left half visible, right half key colour.
  std::vector<uint32_t> half;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) half.push_back(x < 5 ? Argb(255, 0, 200, 0) : kMagenta);
  }
  intptr_t a = Sprite(10, 10, half, false, 0);
  intptr_t b = Sprite(10, 10, Solid(10, 10, Argb(255, 9, 9, 9)), false, 0);
  // b from x 5: it meets only a's key pixels.
  EXPECT_EQ(SpritesOverlap(a, 0, 0, b, 5, 0), 1);
  EXPECT_EQ(SpritesTouch(a, 0, 0, b, 5, 0), 0);
  EXPECT_EQ(SpritesTouch(a, 0, 0, b, 4, 0), 1);
  EXPECT_EQ(SpritesTouch(b, 4, 0, a, 0, 0), 1);
  EXPECT_EQ(SpritesTouch(a, 0, 0, b, 5, 9), 0);
  EXPECT_EQ(SpritesTouch(a, 0, 0, b, 10, 0), 0);   // edges only touch
  // One picture in two places: the visible half of one over the key half of the other.
  EXPECT_EQ(SpritesTouch(a, 0, 0, a, 5, 0), 0);
  EXPECT_EQ(SpritesTouch(a, 0, 0, a, 4, 3), 1);
  EXPECT_EQ(SpritesTouch(a, 0, 0, a, -4, -9), 1);
}

TEST_F(SpriteTest, KeyedDrawLeavesKeyPixelsAndOpaqueDrawShowsThem) {
  std::vector<uint32_t> picture = {Argb(255, 255, 0, 0), kMagenta, kMagenta, Argb(255, 0, 0, 255)};
  intptr_t keyed = Sprite(2, 2, picture, false, 12);   // no alpha channel: bit 8 dropped
  ASSERT_NE(keyed, 0);
  Fill(0x123456);
  DrawSpriteKeyed(keyed, 3, 4);
  EXPECT_EQ(Pixel(3, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(4, 4), 0x123456u);
  EXPECT_EQ(Pixel(3, 5), 0x123456u);
  EXPECT_EQ(Pixel(4, 5), 0x0000FFu);
  DrawSprite(keyed, 3, 4);
  EXPECT_EQ(Pixel(4, 4), 0xFF00FFu);
  EXPECT_EQ(Pixel(3, 5), 0xFF00FFu);
  EXPECT_EQ(Pixel(5, 4), 0x123456u);
}

TEST_F(SpriteTest, OwnAlphaBlendsWithMode12AndIsDiscardedWithMode0) {
  std::vector<uint32_t> picture = {Argb(128, 255, 0, 0), Argb(0, 0, 255, 0), Argb(255, 0, 255, 0),
                                   Argb(128, 255, 0, 255)};
  intptr_t withAlpha = Sprite(2, 2, picture, true, 12);
  intptr_t withoutAlpha = Sprite(2, 2, picture, true, 0);
  ASSERT_NE(withAlpha, 0);
  ASSERT_NE(withoutAlpha, 0);
  Fill(0x0000FF);
  DrawSpriteKeyed(withAlpha, 0, 0);
  // 128/255 of red over 127/255 of blue.
  EXPECT_EQ(Pixel(0, 0), 0x80007Fu);
  EXPECT_EQ(Pixel(1, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(0, 1), 0x00FF00u);
  EXPECT_EQ(Pixel(1, 1), 0x8000FFu);
  Fill(0x0000FF);
  DrawSpriteKeyed(withoutAlpha, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0x00FF00u);   // alpha 0 in the file, still drawn
  EXPECT_EQ(Pixel(1, 1), 0x0000FFu);   // magenta is the key colour
  // The opaque draw shows the picture's own colours, whatever their alpha.
  DrawSprite(withAlpha, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(1, 1), 0xFF00FFu);
  // A key colour applied to it replaces its alpha by none or full.
  EXPECT_EQ(SpritesTouch(withAlpha, 0, 0, withoutAlpha, 1, -1), 0);   // its (1,0) has alpha 0
  EXPECT_EQ(SpritesTouch(withAlpha, -1, -1, withoutAlpha, 0, 0), 1);  // its (1,1) has alpha 128
  SetSpriteKeyColor(withAlpha, 0xFF00FF);
  Fill(0x0000FF);
  DrawSpriteKeyed(withAlpha, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(1, 1), 0x0000FFu);
  EXPECT_EQ(SpritesTouch(withAlpha, 0, 0, withoutAlpha, 1, -1), 1);
  EXPECT_EQ(SpritesTouch(withAlpha, -1, -1, withoutAlpha, 0, 0), 0);  // now a key pixel
}

TEST_F(SpriteTest, DefaultKeyColourChangesOnlyLaterSprites) {
  std::vector<uint32_t> picture = {Argb(255, 0, 0, 0), kMagenta};
  intptr_t early = Sprite(2, 1, picture, false, 0);
  SetSpriteKeyColor(-1, 0x000000);   // black from now on
  intptr_t late = Sprite(2, 1, picture, false, 0);
  Fill(0x00FF00);
  DrawSpriteKeyed(early, 0, 0);
  DrawSpriteKeyed(late, 0, 1);
  EXPECT_EQ(Pixel(0, 0), 0x000000u);
  EXPECT_EQ(Pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(0, 1), 0x00FF00u);
  EXPECT_EQ(Pixel(1, 1), 0xFF00FFu);
  // A sprite's own key: the earlier key's pixels come back.
  SetSpriteKeyColor(early, 0x000000);
  Fill(0x00FF00);
  DrawSpriteKeyed(early, 0, 0);
  EXPECT_EQ(Pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(1, 0), 0xFF00FFu);
  // Both now see only their magenta pixel.
  EXPECT_EQ(SpritesTouch(early, 0, 0, late, 0, 0), 1);
  EXPECT_EQ(SpritesTouch(early, 0, 0, late, 1, 0), 0);
  EXPECT_EQ(SpritesTouch(early, 1, 0, late, 0, 0), 0);
}

TEST_F(SpriteTest, DrawsAreClippedAtEveryEdge) {
  intptr_t s = Sprite(10, 10, UniquePicture(10, 10), false, 0);
  struct Case {
    int x, y;
  } cases[] = {{-5, -5}, {58, 60}, {-9, 30}, {30, -9}, {64, 0}, {0, 64}, {-10, -10}, {1000, 5}};
  for (const Case& c : cases) {
    for (int keyed = 0; keyed < 2; ++keyed) {
      Fill(0x010203);
      keyed ? DrawSpriteKeyed(s, c.x, c.y) : DrawSprite(s, c.x, c.y);
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          int px = x - c.x, py = y - c.y;
          bool inside = px >= 0 && px < 10 && py >= 0 && py < 10;
          uint32_t expected = inside ? (UniquePicture(10, 10)[py * 10 + px] & 0xFFFFFF) : 0x010203;
          ASSERT_EQ(Pixel(x, y), expected) << c.x << "," << c.y << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(SpriteTest, CreationFailures) {
  Bytes png = EncodePng(2, 2, Solid(2, 2, Argb(255, 1, 2, 3)), true);
  EXPECT_EQ(SpriteFromMemory(-1, png.data(), png.size(), 8), 0);
  EXPECT_NE(SpriteFromMemory(-1, png.data(), png.size(), 12), 0);
  EXPECT_NE(SpriteFromMemory(-1, png.data(), png.size(), 4), 0);
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(SpriteFromMemory(-1, junk, sizeof junk, 0), 0);
  EXPECT_EQ(SpriteFromMemory(-1, png.data(), png.size() / 2, 0), 0);   // cut short
  EXPECT_EQ(SpriteFromMemory(-1, nullptr, 0, 0), 0);
  // A failed numbered creation leaves no sprite under the number, not even the older one.
  EXPECT_NE(SpriteFromMemoryPlain(3, png.data(), png.size()), 0);
  EXPECT_EQ(SpriteWidth(3), 2);
  EXPECT_EQ(SpriteFromMemoryPlain(3, junk, sizeof junk), 0);
  EXPECT_EQ(SpriteWidth(3), 0);
}

TEST_F(SpriteTest, BitmapsOfEveryDepthBecomeSprites) {
  std::vector<uint32_t> picture = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), kMagenta,
                                   Argb(255, 0, 0, 255), Argb(255, 10, 20, 30), kMagenta};
  Bytes bmp24 = EncodeBmp(3, 2, picture, 24);
  Bytes bmp16 = EncodeBmp(3, 2, picture, 16);
  intptr_t s24 = SpriteFromMemory(-1, bmp24.data(), bmp24.size(), 12);
  intptr_t s16 = SpriteFromMemory(-1, bmp16.data(), bmp16.size(), 0);
  ASSERT_NE(s24, 0);
  ASSERT_NE(s16, 0);
  Fill(0x777777);
  DrawSpriteKeyed(s24, 0, 0);   // bottom-up rows come out top row first; magenta keyed
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(2, 0), 0x777777u);
  EXPECT_EQ(Pixel(1, 1), 0x0A141Eu);
  DrawSprite(s16, 0, 4);   // 5 bits a channel, widened with low bits 0
  EXPECT_EQ(Pixel(0, 4), 0xF80000u);
  EXPECT_EQ(Pixel(1, 5), 0x081018u);
  EXPECT_EQ(Pixel(2, 4), 0xF800F8u);

  // An 8-bit palette file: two entries.
  Bytes bmp8(54 + 8 + 4, 0);
  bmp8[0] = 'B';
  bmp8[1] = 'M';
  bmp8[10] = 62;
  bmp8[14] = 40;
  bmp8[18] = 2;
  bmp8[22] = 1;
  bmp8[26] = 1;
  bmp8[28] = 8;
  bmp8[46] = 2;
  const uint8_t palette[8] = {0x30, 0x20, 0x10, 0, 0xFF, 0xFF, 0xFF, 0};
  std::copy(palette, palette + 8, bmp8.begin() + 54);
  bmp8[62] = 1;
  bmp8[63] = 0;
  intptr_t s8 = SpriteFromMemory(-1, bmp8.data(), bmp8.size(), 0);
  ASSERT_NE(s8, 0);
  DrawSprite(s8, 10, 10);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(Pixel(11, 10), 0x102030u);
}

TEST_F(SpriteTest, SpritesLiveUntilTheDisplayCloses) {
  intptr_t s = Sprite(2, 2, Solid(2, 2, Argb(255, 1, 2, 3)), false, 0);
  ASSERT_NE(s, 0);
  EXPECT_EQ(PresentFrame(), 1);
  EXPECT_EQ(SpriteWidth(s), 2);
  CloseScreen();
  EXPECT_EQ(SpriteWidth(s), 0);
  DrawSprite(s, 0, 0);   // nothing to draw into, nothing drawn
  Bytes png = EncodePng(2, 2, Solid(2, 2, Argb(255, 1, 2, 3)), false);
  EXPECT_EQ(SpriteFromMemory(-1, png.data(), png.size(), 0), 0);   // no display, no sprite
}

}  // namespace
}  // namespace gfxtest
