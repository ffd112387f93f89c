#pragma once
// Reading a sprite's picture along one row of a transformed quad. Texture coordinates step
// in fixed point with 40 fraction bits (far finer than the floats the corners came from);
// results are premultiplied pixels ready for BlendSpan.
#include <cstdint>

#include "engine/gfx/sprite_pixels.h"

inline constexpr int kTexelFractionBits = 40;

inline int64_t ToTexelFixed(double v) {
  constexpr double kOne = 1099511627776.0;   // 2^40
  return static_cast<int64_t>(v * kOne + (v >= 0 ? 0.5 : -0.5));
}

// n point samples starting at texel coordinate (s, t), stepping (stepS, stepT) per pixel;
// coordinates outside the picture clamp to its edge.
void SamplePointRow(const SpritePixels& picture, int64_t s, int64_t t, int64_t stepS,
                    int64_t stepT, int n, uint32_t* out);
// n bilinear samples between the four nearest texel centres, clamped at the picture's edges.
// (s, t) are already shifted by half a texel to the texel centres.
void SampleBilinearRow(const SpritePixels& picture, int64_t s, int64_t t, int64_t stepS,
                       int64_t stepT, int n, uint32_t* out);
