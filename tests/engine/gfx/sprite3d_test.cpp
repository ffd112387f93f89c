#include "engine/gfx/sprite3d.h"

#include <cmath>
#include <functional>

#include "gfx_test_support.h"

namespace gfxtest {
namespace {

class Sprite3DTest : public DisplayTest {
 protected:
  void SetUp() override { OpenDisplay(256, 256); }
  intptr_t Transformed(int width, int height, const std::vector<uint32_t>& pixels, bool alpha = false) {
    intptr_t sprite = Sprite(width, height, pixels, alpha, 12);
    return sprite ? MakeSprite3D(-1, sprite) : 0;
  }
  // Every pixel of the display is `expected(x, y)`, or the background where it answers -1.
  template <typename Expected>
  void ExpectScreen(uint32_t background, Expected expected) {
    for (int y = 0; y < DisplayHeight(); ++y) {
      for (int x = 0; x < DisplayWidth(); ++x) {
        int64_t e = expected(x, y);
        ASSERT_EQ(Pixel(x, y), e < 0 ? background : static_cast<uint32_t>(e)) << "at " << x << "," << y;
      }
    }
  }
};

// One draw each, every pixel of the display checked against where the picture must land.
TEST_F(Sprite3DTest, WholeScreenDrawsLandOnExactlyTheirPixels) {
  const std::vector<uint32_t> square = UniquePicture(16, 16);
  const std::vector<uint32_t> wide = UniquePicture(128, 80);
  const std::vector<uint32_t> large = UniquePicture(96, 96);
  std::vector<uint32_t> keyed(64, kMagenta);
  keyed[0] = Argb(255, 1, 2, 3);
  struct Case {
    const char* what;
    int width, height;
    const std::vector<uint32_t>& picture;
    int angle;                  // degrees, clockwise
    int drawWidth, drawHeight;  // 0: the picture's own size
    int x, y;
    uint32_t background;
    std::function<int64_t(int, int)> expected;   // -1: the background shows
  };
  const Case cases[] = {
      {"a half turn covers the same pixels, mirrored both ways", 16, 16, square, 180, 0, 0, 100, 100, 0,
       [&](int x, int y) -> int64_t {
         int px = x - 100, py = y - 100;
         if (px < 0 || px >= 16 || py < 0 || py >= 16) return -1;
         return square[(15 - py) * 16 + (15 - px)] & 0xFFFFFF;
       }},
      // The centre (63.5, 39.5) stays; the picture's top row becomes the right-hand column.
      {"a quarter turn of a rectangle turns clockwise about its centre", 128, 80, wide, 90, 0, 0, 100, 100, 0,
       [&](int x, int y) -> int64_t {
         int dx = x - 100, dy = y - 100;
         if (dx < 24 || dx > 103 || dy < -24 || dy > 103) return -1;
         return wide[(103 - dx) * 128 + dy + 24] & 0xFFFFFF;
       }},
      // Pixel centres fall on texel corners; the texel to the right and below is taken.
      {"half size fills exactly the smaller square", 96, 96, large, 0, 48, 48, 30, 40, 0,
       [&](int x, int y) -> int64_t {
         int px = x - 30, py = y - 40;
         if (px < 0 || px >= 48 || py < 0 || py >= 48) return -1;
         return large[(2 * py + 1) * 96 + 2 * px + 1] & 0xFFFFFF;
       }},
      // The top-left texel goes to the top-right corner.
      {"key pixels stay invisible when turned", 8, 8, keyed, 90, 0, 0, 10, 10, 0x445566,
       [](int x, int y) -> int64_t { return x == 17 && y == 10 ? 0x010203 : -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.background);
    intptr_t s = Transformed(c.width, c.height, c.picture);
    ASSERT_NE(s, 0);
    SetSprite3DAngle(s, c.angle, 0);
    if (c.drawWidth != 0) SetSprite3DSize(s, c.drawWidth, c.drawHeight);
    ASSERT_EQ(Begin3D(), 1);
    DrawSprite3D(s, c.x, c.y, 255);
    End3D();
    ExpectScreen(c.background, c.expected);
  }
}

TEST_F(Sprite3DTest, EdgesThroughPixelCentresFollowTheScreensTopLeftRule) {
  // 16 x 15 turned by 90 degrees: the picture's top edge becomes the right edge and lies
  // exactly on the pixel centres of column 15, which therefore stay untouched.
  intptr_t s = Transformed(16, 15, UniquePicture(16, 15));
  SetSprite3DAngle(s, 90, 0);
  Begin3D();
  DrawSprite3D(s, 100, 100, 255);
  End3D();
  for (int dy = -3; dy < 18; ++dy) {
    for (int dx = -3; dx < 18; ++dx) {
      uint32_t p = Pixel(100 + dx, 100 + dy);
      if (dx >= 15 || dy >= 15) {
        ASSERT_EQ(p, 0u) << dx << "," << dy;
      } else if (dx >= 1 && dy >= 0) {
        ASSERT_NE(p, 0u) << dx << "," << dy;
      }
    }
  }
}

TEST_F(Sprite3DTest, RelativeAnglesAddUpAndAreNeverReduced) {
  intptr_t s = Transformed(4, 4, UniquePicture(4, 4));
  for (int i = 0; i < 3; ++i) SetSprite3DAngle(s, 10, 1);
  EXPECT_NEAR(Sprite3DAngle(s), 30 * std::acos(-1.0) / 180, 1e-6);
  SetSprite3DAngle(s, 350, 1);
  EXPECT_NEAR(Sprite3DAngle(s), 380 * std::acos(-1.0) / 180, 1e-5);
  SetSprite3DAngle(s, -90, 0);
  EXPECT_NEAR(Sprite3DAngle(s), -std::acos(-1.0) / 2, 1e-6);
}

TEST_F(Sprite3DTest, OverallAlphaScalesThePicture) {
  std::vector<uint32_t> white(64, Argb(255, 255, 255, 255));
  intptr_t s = Transformed(8, 8, white);
  Begin3D();
  DrawSprite3D(s, 0, 0, 0);
  ExpectScreen(0, [](int, int) -> int64_t { return -1; });
  DrawSprite3D(s, 0, 0, 128);
  EXPECT_EQ(Pixel(0, 0), 0x808080u);
  EXPECT_EQ(Pixel(7, 7), 0x808080u);
  EXPECT_EQ(Pixel(8, 8), 0u);
  // The same through the rotated path.
  SetSprite3DAngle(s, 45, 0);
  DrawSprite3D(s, 100, 100, 128);
  EXPECT_EQ(Pixel(103, 103), 0x808080u);
  End3D();
}

TEST_F(Sprite3DTest, PictureAlphaTimesOverallAlpha) {
  // Half-covering red, drawn at half alpha over white: a quarter red.
  intptr_t s = Transformed(2, 2, std::vector<uint32_t>(4, Argb(128, 255, 0, 0)), true);
  Fill(0xFFFFFF);
  Begin3D();
  DrawSprite3D(s, 5, 5, 128);
  End3D();
  // premultiplied 128 -> 64 (alpha 64), white x 191/255 = 191.
  EXPECT_EQ(Pixel(5, 5), 0xFFBFBFu);
}

TEST_F(Sprite3DTest, OrdinaryDrawInsideABatchKeepsTransformedDrawsBlended) {
  intptr_t s = Transformed(4, 4, std::vector<uint32_t>(16, Argb(255, 255, 255, 255)));
  intptr_t plain = Sprite(4, 4, std::vector<uint32_t>(16, Argb(255, 0, 0, 255)), false, 0);
  Begin3D();
  DrawSprite3D(s, 0, 0, 128);
  DrawSpriteKeyed(plain, 10, 0);
  DrawSprite3D(s, 20, 0, 128);
  End3D();
  EXPECT_EQ(Pixel(0, 0), 0x808080u);
  EXPECT_EQ(Pixel(10, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(20, 0), 0x808080u);
}

TEST_F(Sprite3DTest, OnlyTransformableSpritesCanBeUsed) {
  std::vector<uint32_t> picture(4, Argb(255, 1, 1, 1));
  intptr_t plain = Sprite(2, 2, picture, false, 0);
  intptr_t transformable = Sprite(2, 2, picture, false, 4);
  EXPECT_EQ(MakeSprite3D(-1, plain), 0);
  EXPECT_EQ(MakeSprite3D(-1, 99999), 0);
  EXPECT_NE(MakeSprite3D(-1, transformable), 0);
  EXPECT_NE(MakeSprite3D(5, transformable), 0);
  DrawSprite3D(77777, 0, 0, 255);   // missing: nothing happens
}

TEST_F(Sprite3DTest, MirroringSizesFaceAwayAndDrawNothing) {
  intptr_t s = Transformed(4, 4, std::vector<uint32_t>(16, Argb(255, 255, 255, 255)));
  Begin3D();
  SetSprite3DSize(s, -4, 4);
  DrawSprite3D(s, 50, 50, 255);
  SetSprite3DSize(s, 4, -4);
  DrawSprite3D(s, 50, 50, 255);
  SetSprite3DSize(s, 0, 4);
  DrawSprite3D(s, 50, 50, 255);
  End3D();
  ExpectScreen(0, [](int, int) -> int64_t { return -1; });
}

// Every pixel of turned and scaled draws, clipped at the display's edges, against a direct
// evaluation of the quad at each pixel centre.
TEST_F(Sprite3DTest, TurnedAndScaledDrawsMatchTheQuadAtEveryPixel) {
  std::vector<uint32_t> picture = UniquePicture(24, 17);
  intptr_t s = Transformed(24, 17, picture);
  struct Case {
    int angle, width, height, x, y;
  } cases[] = {{33, 24, 17, 100, 100}, {-71, 50, 30, -20, 230}, {200, 13, 40, 240, -10},
               {1, 24, 17, 5, 5},      {359, 60, 9, 128, 128}, {135, 7, 7, 250, 250},
               {0, 50, 30, 10, 10},    {0, 11, 7, -3, 252},    {180, 37, 23, 60, 70}};
  for (const Case& c : cases) {
    Fill(0);
    SetSprite3DSize(s, c.width, c.height);
    SetSprite3DAngle(s, c.angle, 0);
    Begin3D();
    DrawSprite3D(s, c.x, c.y, 255);
    End3D();
    // The corners as the engine defines them, then the inverse map per pixel centre.
    float angle = static_cast<float>(std::acos(-1.0L) * c.angle * 2 / 360);
    float co = static_cast<float>(std::cos(angle)), si = static_cast<float>(std::sin(angle));
    float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    float cx = ((-0.5f + (w - 0.5f)) * 2) * 0.25f, cy = ((-0.5f + (h - 0.5f)) * 2) * 0.25f;
    auto corner = [&](float px, float py, double* ox, double* oy) {
      *ox = static_cast<float>(cx + co * (px - cx) - si * (py - cy)) + static_cast<float>(c.x);
      *oy = static_cast<float>(cy + si * (px - cx) + co * (py - cy)) + static_cast<float>(c.y);
    };
    double tlx, tly, trx, try_, blx, bly;
    corner(-0.5f, -0.5f, &tlx, &tly);
    corner(w - 0.5f, -0.5f, &trx, &try_);
    corner(-0.5f, h - 0.5f, &blx, &bly);
    double ax = trx - tlx, ay = try_ - tly, bx = blx - tlx, by = bly - tly;
    double det = ax * by - ay * bx;
    int checked = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        double u = ((x - tlx) * by - (y - tly) * bx) / det;
        double v = ((y - tly) * ax - (x - tlx) * ay) / det;
        double su = u * 24, sv = v * 17;
        // Centres within a hair of a texel or quad edge may fall either way.
        auto nearEdge = [](double t) { return std::fabs(t - std::round(t)) < 1e-6; };
        if (nearEdge(su) || nearEdge(sv)) continue;
        bool inside = su >= 0 && su < 24 && sv >= 0 && sv < 17;
        uint32_t expected = inside ? picture[static_cast<int>(sv) * 24 + static_cast<int>(su)] & 0xFFFFFF : 0;
        ASSERT_EQ(Pixel(x, y), expected) << "angle " << c.angle << " at " << x << "," << y;
        checked += inside;
      }
    }
    EXPECT_GT(checked, 0);
  }
}

TEST_F(Sprite3DTest, SmoothingBlendsNeighbouringTexels) {
  // Black and white columns halved with smoothing: every pixel is their mean.
  std::vector<uint32_t> stripes;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) stripes.push_back(x % 2 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0) | 0x010101);
  }
  intptr_t s = Transformed(8, 4, stripes);
  SetSprite3DSize(s, 4, 4);
  SetSprite3DSmoothing(1);
  Begin3D();
  DrawSprite3D(s, 0, 0, 255);
  End3D();
  SetSprite3DSmoothing(0);
  for (int x = 0; x < 4; ++x) {
    uint32_t p = Pixel(x, 0);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 1) << x;
  }
  EXPECT_EQ(Pixel(4, 0), 0u);
}

TEST_F(Sprite3DTest, SmoothingFiltersColourAndAlphaApart) {
  // A key pixel (magenta) next to a green one, stretched to four pixels with smoothing: its
  // colour takes part in the filtered colour while its alpha 0 lowers the coverage.
  intptr_t s = Transformed(2, 1, {Argb(255, 255, 0, 255), Argb(255, 0, 255, 0)});
  SetSprite3DSize(s, 4, 1);
  SetSprite3DSmoothing(1);
  Begin3D();
  DrawSprite3D(s, 0, 0, 255);
  End3D();
  SetSprite3DSmoothing(0);
  EXPECT_EQ(Pixel(0, 0), 0u);   // only the key pixel
  // Colour (191, 64, 191) at a quarter coverage, and (64, 191, 64) at three quarters.
  const int expected[2][3] = {{48, 16, 48}, {48, 143, 48}};
  for (int i = 0; i < 2; ++i) {
    uint32_t p = Pixel(1 + i, 0);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), expected[i][0], 1) << i;
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), expected[i][1], 1) << i;
    EXPECT_NEAR(static_cast<int>(p & 0xFF), expected[i][2], 1) << i;
  }
  EXPECT_EQ(Pixel(3, 0), 0x00FF00u);
}

}  // namespace
}  // namespace gfxtest
