#pragma once
// Pixel arithmetic shared by every drawing path: colour order, premultiplying and the
// blend of premultiplied pixels. Rounding follows pixman (x * a / 255 to nearest), so a
// sprite, a transformed sprite and a 2D draw give the same pixels for the same inputs.
#include <cstdint>
#include <vector>

// The game's colours keep red in the low byte; the back buffer keeps it in the third.
inline uint32_t SwapRedBlue(uint32_t colour) {
  return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// x * a / 255 rounded, for each of the four bytes of x.
inline uint32_t MulBytes(uint32_t x, uint32_t a) {
  uint32_t lo = (x & 0x00FF00FFu) * a + 0x00800080u;
  lo = ((lo + ((lo >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t hi = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  hi = (hi + ((hi >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return lo | hi;
}

// Per-byte saturating add.
inline uint32_t AddBytes(uint32_t a, uint32_t b) {
  uint32_t lo = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  lo |= 0x01000100u - ((lo >> 8) & 0x00010001u);
  uint32_t hi = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  hi |= 0x01000100u - ((hi >> 8) & 0x00010001u);
  return (lo & 0x00FF00FFu) | ((hi & 0x00FF00FFu) << 8);
}

// A premultiplied pixel over dst, scaled by the overall alpha m; the target keeps no alpha.
inline uint32_t OverPixel(uint32_t src, uint32_t dst, uint32_t m) {
  if (m != 255) src = MulBytes(src, m);
  uint32_t alpha = src >> 24;
  if (alpha == 0 && src == 0) return dst;
  return AddBytes(src, MulBytes(dst, 255 - alpha)) & 0x00FFFFFFu;
}

// Colour r8g8b8 with its alpha to premultiplied a8r8g8b8.
inline uint32_t Premultiply(uint32_t rgb, uint32_t alpha) {
  if (alpha == 0) return 0;
  if (alpha == 255) return 0xFF000000u | (rgb & 0xFFFFFFu);
  auto mul = [alpha](uint32_t c) {
    uint32_t t = c * alpha + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  return alpha << 24 | mul((rgb >> 16) & 0xFF) << 16 | mul((rgb >> 8) & 0xFF) << 8 | mul(rgb & 0xFF);
}

// Blends n premultiplied pixels over dst, scaled by the overall alpha m (0..255).
void BlendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t m);

// The ways BlendSpan can run on this processor, the portable one first and the one BlendSpan
// uses last; every one gives the same pixels.
struct BlendSpanVariant {
  const char* name;
  void (*blend)(uint32_t* dst, const uint32_t* src, int n, uint32_t m);
};
const std::vector<BlendSpanVariant>& BlendSpanVariants();
