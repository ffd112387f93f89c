/*
 * Fills n premultiplied pixels by stepping fixed-point texel coordinates along a row. The point
 * sampler takes the texel under each coordinate, with a fast path when both ends of the row lie
 * inside the picture and clamping otherwise. The bilinear sampler mixes the four nearest texels,
 * clamped at the edges, with 8-bit weights from the coordinate's fraction, filtering straight
 * colour and alpha before premultiplying.
 */
#include "engine/gfx/quad_sampling.h"

#include <algorithm>

#include "engine/gfx/pixel_math.h"

void SamplePointRow(const SpritePixels& picture, int64_t s, int64_t t, int64_t stepS,
                    int64_t stepT, int n, uint32_t* out) {
  const int sw = picture.width, sh = picture.height;
  const uint32_t* texels = picture.premultiplied.data();
  // Coordinates of the last sample; stepping is linear, so both ends in range bound every sample.
  const int64_t sEnd = s + stepS * (n - 1), tEnd = t + stepT * (n - 1);
  // Example: width 16 gives 16 << 40; any s just below that maps to column 15.
  const int64_t sLimit = int64_t{sw} << kTexelFractionBits;
  const int64_t tLimit = int64_t{sh} << kTexelFractionBits;
  if (s >= 0 && s < sLimit && sEnd >= 0 && sEnd < sLimit && t >= 0 && t < tLimit && tEnd >= 0 &&
      tEnd < tLimit) {
    // Both ends inside the picture: so is every step between them.
    for (int k = 0; k < n; ++k, s += stepS, t += stepT) {
      out[k] = texels[(t >> kTexelFractionBits) * sw + (s >> kTexelFractionBits)];
    }
    return;
  }
  for (int k = 0; k < n; ++k, s += stepS, t += stepT) {
    // The shift floors, so a slightly negative s gives -1, clamped to column 0.
    int64_t column = std::clamp<int64_t>(s >> kTexelFractionBits, 0, sw - 1);
    int64_t line = std::clamp<int64_t>(t >> kTexelFractionBits, 0, sh - 1);
    out[k] = texels[line * sw + column];
  }
}

void SampleBilinearRow(const SpritePixels& picture, int64_t s, int64_t t, int64_t stepS,
                       int64_t stepT, int n, uint32_t* out) {
  const int sw = picture.width, sh = picture.height;
  const uint32_t* texels = picture.premultiplied.data();
  // Colour and alpha are filtered apart, as the device filters its texture: the colour of a
  // key pixel takes part in the colour, its alpha 0 in the alpha.
  const uint32_t* colours = picture.colours.data();
  auto straight = [&](int64_t index) {
    return (texels[index] & 0xFF000000u) | (colours[index] & 0x00FFFFFFu);
  };
  // With 40 fraction bits the shift is 32, keeping the top 8 fraction bits as a weight of 0 to
  // 255.
  constexpr int kWeightShift = kTexelFractionBits - 8;   // 8-bit weights between texels
  for (int k = 0; k < n; ++k, s += stepS, t += stepT) {
    int64_t column = s >> kTexelFractionBits, line = t >> kTexelFractionBits;
    // Example: s at 1.5 texels has fraction one half, so fx = 128.
    uint32_t fx = static_cast<uint32_t>((s >> kWeightShift) & 0xFF);
    uint32_t fy = static_cast<uint32_t>((t >> kWeightShift) & 0xFF);
    // At the last column c1 equals c0, so the weight there has no effect.
    int64_t c0 = std::clamp<int64_t>(column, 0, sw - 1), c1 = std::clamp<int64_t>(column + 1, 0, sw - 1);
    int64_t l0 = std::clamp<int64_t>(line, 0, sh - 1), l1 = std::clamp<int64_t>(line + 1, 0, sh - 1);
    uint32_t p00 = straight(l0 * sw + c0), p01 = straight(l0 * sw + c1);
    uint32_t p10 = straight(l1 * sw + c0), p11 = straight(l1 * sw + c1);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      // Each axis' weights sum to 256; adding 32768 before the 16-bit shift rounds to nearest.
      // Example: channels 0 and 255 with fx = 128, fy = 0: top = 32640, value = (32640 * 256 +
      // 32768) >> 16 = 128.
      uint32_t top = ((p00 >> shift) & 0xFF) * (256 - fx) + ((p01 >> shift) & 0xFF) * fx;
      uint32_t bottom = ((p10 >> shift) & 0xFF) * (256 - fx) + ((p11 >> shift) & 0xFF) * fx;
      uint32_t value = (top * (256 - fy) + bottom * fy + 32768) >> 16;
      result |= std::min<uint32_t>(value, 255) << shift;
    }
    // The top byte is the filtered alpha; the filtered colour is premultiplied by it.
    out[k] = Premultiply(result & 0x00FFFFFFu, result >> 24);
  }
}
