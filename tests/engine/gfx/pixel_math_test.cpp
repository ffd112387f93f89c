#include "engine/gfx/pixel_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Sources mix what sprites hold: runs of transparent pixels, opaque runs, soft edges, and a
// few values that are not valid premultiplied pixels (the adds saturate alike everywhere).
std::vector<uint32_t> MixedSources(std::mt19937& random, int n) {
  std::vector<uint32_t> pixels(static_cast<size_t>(n));
  int kind = 0;
  for (int i = 0; i < n; ++i) {
    if (i % 5 == 0) kind = static_cast<int>(random() % 4);
    uint32_t rgb = random() & 0xFFFFFFu;
    uint32_t alpha = random() & 0xFFu;
    switch (kind) {
      case 0: pixels[i] = 0; break;
      case 1: pixels[i] = Premultiply(rgb, 255); break;
      case 2: pixels[i] = Premultiply(rgb, alpha); break;
      default: pixels[i] = random() % 7 == 0 ? static_cast<uint32_t>(random()) : Premultiply(rgb, alpha);
    }
  }
  return pixels;
}

// Every variant of this processor against the pixel-by-pixel blend, on the same inputs: span
// lengths around the vector widths, unaligned starts, and overall alphas from the edges.
TEST(BlendSpan, EveryVariantGivesThePixelsOfThePortableBlend) {
  const std::vector<BlendSpanVariant>& variants = BlendSpanVariants();
  ASSERT_FALSE(variants.empty());
  EXPECT_STREQ(variants.front().name, "portable");
  std::mt19937 random(12345);
  const uint32_t alphas[] = {1, 2, 127, 128, 220, 250, 254, 255};
  for (int n = 0; n <= 41; ++n) {
    for (int offset = 0; offset < 3; ++offset) {
      for (uint32_t m : alphas) {
        std::vector<uint32_t> source = MixedSources(random, n + offset);
        std::vector<uint32_t> target(static_cast<size_t>(n + offset));
        for (uint32_t& p : target) p = random() & 0xFFFFFFu;
        std::vector<uint32_t> expected = target;
        for (int i = offset; i < n + offset; ++i) expected[i] = OverPixel(source[i], expected[i], m);
        for (const BlendSpanVariant& variant : variants) {
          std::vector<uint32_t> out = target;
          variant.blend(out.data() + offset, source.data() + offset, n, m);
          ASSERT_EQ(out, expected) << variant.name << " n=" << n << " offset=" << offset << " m=" << m;
        }
      }
    }
  }
}

TEST(BlendSpan, OpaqueSourceAtFullAlphaReplacesAndTransparentLeaves) {
  for (const BlendSpanVariant& variant : BlendSpanVariants()) {
    std::vector<uint32_t> target(19, 0x123456u);
    std::vector<uint32_t> source(19, 0xFF808182u);
    for (int i = 9; i < 19; ++i) source[i] = 0;
    variant.blend(target.data(), source.data(), 19, 255);
    for (int i = 0; i < 19; ++i) {
      EXPECT_EQ(target[i], i < 9 ? 0x808182u : 0x123456u) << variant.name << " pixel " << i;
    }
  }
}

}  // namespace
