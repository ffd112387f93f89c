#include "engine/gfx/sprite_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A picture whose visible pixels sit in a box well inside it (transparent margins of
// different widths on each side), with soft and opaque pixels.
SpritePixels MarginedPicture(bool knowsItsBox) {
  SpritePixels p;
  p.width = 40;
  p.height = 30;
  p.colours.resize(40 * 30);
  p.premultiplied.resize(40 * 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t rgb = static_cast<uint32_t>(x * 6) << 16 | static_cast<uint32_t>(y * 8) << 8 | 0x40u;
      const bool inside = x >= 7 && x < 31 && y >= 4 && y < 25;
      const uint32_t alpha = inside ? ((x + y) % 3 == 0 ? 255u : 90u + static_cast<uint32_t>(x)) : 0u;
      p.colours[y * 40 + x] = rgb;
      p.premultiplied[y * 40 + x] = Premultiply(rgb, alpha);
    }
  }
  if (knowsItsBox) {
    p.visibleLeft = 7;
    p.visibleRight = 31;
    p.visibleTop = 4;
    p.visibleBottom = 25;
  }
  return p;
}

// The corners of the picture scaled to w x h, turned by `angle` about its centre, at (x, y).
void Corners(float w, float h, float angle, float x, float y, QuadCorner out[4]) {
  const QuadCorner base[4] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};
  const float co = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float si = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const float px = base[i].x - cx, py = base[i].y - cy;
    out[i] = {cx + co * px - si * py + x, cy + si * px + co * py + y};
  }
}

// Knowing where a picture's visible pixels are must change no drawn pixel: turned, scaled,
// mirrored away, half off the target, by point and bilinear sampling.
TEST(DrawPictureQuad, TheVisibleBoxOfAPictureChangesNoPixel) {
  const SpritePixels whole = MarginedPicture(false);
  const SpritePixels boxed = MarginedPicture(true);
  struct Case {
    float w, h, angle, x, y;
  } cases[] = {{40, 30, 0.0f, 10, 10},    {80, 60, 0.0f, 5, 3},       {40, 30, 0.3f, 20, 15},
               {57, 23, 1.1f, 30, 20},    {40, 30, 3.14159f, 12, 9},  {90, 70, -0.7f, -20, -10},
               {13, 9, 2.5f, 70, 50},     {40, 30, 1.5707964f, 40, 5}, {120, 20, 0.05f, 0, 60}};
  for (const Case& c : cases) {
    for (bool smooth : {false, true}) {
      for (uint32_t alpha : {255u, 170u}) {
        std::vector<uint32_t> a(100 * 80), b;
        for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
        b = a;
        const RasterTarget ta{a.data(), 100, 80, 100}, tb{b.data(), 100, 80, 100};
        QuadCorner corners[4];
        Corners(c.w, c.h, c.angle, c.x, c.y, corners);
        DrawPictureQuad(ta, whole, corners, alpha, smooth);
        DrawPictureQuad(tb, boxed, corners, alpha, smooth);
        ASSERT_EQ(a, b) << c.w << "x" << c.h << " angle " << c.angle << " smooth " << smooth;
      }
    }
  }
}

}  // namespace
