#pragma once
// Painting sprite pictures into a 32-bit x8r8g8b8 target: opaque copies, keyed and alpha
// blends at 1:1, and the textured quads of transformed sprites. Blends use premultiplied
// sources with pixman's rounding (x * a / 255 rounded to nearest), so every path gives the
// same pixels; the unused top byte of the target stays 0.
#include <cstddef>
#include <cstdint>

#include "engine/gfx/pixel_math.h"
#include "engine/gfx/quad_coverage.h"
#include "engine/gfx/sprite_pixels.h"

struct RasterTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t pitch = 0;   // pixels per row
};

// DrawSprite: the picture's own colours replace the target (key pixels included).
void CopyPictureOpaque(const RasterTarget& target, const SpritePixels& picture, int x, int y);
// The premultiplied picture over the target at 1:1 with overall alpha 0..255.
void BlendPicture(const RasterTarget& target, const SpritePixels& picture, int x, int y,
                  uint32_t alpha);
// The picture mapped onto the quad whose corners are top-left, top-right, bottom-left,
// bottom-right, drawn as the strip's two triangles: covered pixels are those whose centre
// lies in a triangle (on an edge only for top and left edges on screen), sampled at that
// centre by point or bilinear sampling (texture coordinates from the first three corners).
// A quad facing away (mirrored) is not drawn.
void DrawPictureQuad(const RasterTarget& target, const SpritePixels& picture,
                     const QuadCorner corners[4], uint32_t alpha, bool smooth);
