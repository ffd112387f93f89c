#include "engine/gfx/sprite_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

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

inline uint32_t OverPixel(uint32_t src, uint32_t dst, uint32_t m) {
  if (m != 255) src = MulBytes(src, m);
  uint32_t alpha = src >> 24;
  if (alpha == 0 && src == 0) return dst;
  return AddBytes(src, MulBytes(dst, 255 - alpha)) & 0x00FFFFFFu;
}

#if defined(__SSE2__) || defined(_M_X64)
inline __m128i MulWords(__m128i x, __m128i a) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}
inline __m128i AlphaWords(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

// A straight a8r8g8b8 value premultiplied, rounded as the sprites' own pictures are.
inline uint32_t PremultiplyTexel(uint32_t straight) {
  uint32_t alpha = straight >> 24;
  if (alpha == 255) return straight;
  if (alpha == 0) return 0;
  auto mul = [alpha](uint32_t c) {
    uint32_t t = c * alpha + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  return alpha << 24 | mul((straight >> 16) & 0xFF) << 16 | mul((straight >> 8) & 0xFF) << 8 |
         mul(straight & 0xFF);
}

// One axis of an axis-aligned quad: the edge where the texture coordinate is 0 lies at
// e0 / 2, the edge where it is 1 at e1 / 2 (either may be the larger). A centre i is covered
// when its coordinate (2i - e0) / (e1 - e0) is in [0, 1).
struct AxisMap {
  int64_t e0 = 0, e1 = 0;
  int size = 0;
  int64_t first = 0, last = -1;   // covered centres, clipped to the target
  int Texel(int64_t i) const {
    int64_t numerator = (2 * i - e0) * size, denominator = e1 - e0;
    if (denominator < 0) {
      numerator = -numerator;
      denominator = -denominator;
    }
    return static_cast<int>(std::clamp<int64_t>(numerator / denominator, 0, size - 1));
  }
};

// One edge A -> B of a triangle whose inside lies where the edge function is positive (the
// device's drawn winding). A pixel centre exactly on the edge belongs to the triangle only on
// a top edge (horizontal, inside below) or a left edge (inside to its right), so neighbouring
// triangles share no pixel and a quad's pixels follow from the screen, not the picture.
struct Edge {
  double ax = 0, ay = 0, dx = 0, dy = 0;
  bool tieInside = false;
};

Edge MakeEdge(QuadCorner a, QuadCorner b) {
  Edge e;
  e.ax = a.x;
  e.ay = a.y;
  e.dx = double{b.x} - a.x;   // exact: a difference of two floats
  e.dy = double{b.y} - a.y;
  e.tieInside = e.dy < 0 || (e.dy == 0 && e.dx > 0);
  return e;
}

bool OnInside(const Edge& e, double px, double py) {
  double u = e.dx * (py - e.ay), v = e.dy * (px - e.ax);
  double value = u - v;
  // Far from zero the double result has the right sign; near it the products are taken
  // again in long double, exact for these operands where that type is wider than double.
  if (std::fabs(value) > 1e-6) return value > 0;
  long double exact = static_cast<long double>(e.dx) * (static_cast<long double>(py) - e.ay) -
                      static_cast<long double>(e.dy) * (static_cast<long double>(px) - e.ax);
  return exact > 0 || (exact == 0 && e.tieInside);
}

AxisMap MapAxis(int64_t e0, int64_t e1, int size, int limit) {
  AxisMap map;
  map.e0 = e0;
  map.e1 = e1;
  map.size = size;
  if (e1 > e0) {
    map.first = (e0 + 1) >> 1;        // 2i >= e0
    map.last = ((e1 + 1) >> 1) - 1;   // 2i < e1
  } else {
    map.first = (e1 >> 1) + 1;        // 2i > e1
    map.last = e0 >> 1;               // 2i <= e0
  }
  map.first = std::max<int64_t>(map.first, 0);
  map.last = std::min<int64_t>(map.last, limit - 1);
  return map;
}

}  // namespace

namespace {

void BlendSpanSse2(uint32_t* dst, const uint32_t* src, int n, uint32_t m) {
  int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mask = _mm_set1_epi16(static_cast<short>(m));
  const __m128i allFF = _mm_set1_epi16(0xFF);
  const __m128i keepColour = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i sLo = _mm_unpacklo_epi8(s, zero);
    __m128i sHi = _mm_unpackhi_epi8(s, zero);
    if (m != 255) {
      sLo = MulWords(sLo, mask);
      sHi = MulWords(sHi, mask);
    }
    __m128i dLo = MulWords(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(AlphaWords(sLo), allFF));
    __m128i dHi = MulWords(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(AlphaWords(sHi), allFF));
    __m128i result = _mm_adds_epu8(_mm_packus_epi16(sLo, sHi), _mm_packus_epi16(dLo, dHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(result, keepColour));
  }
#endif
  for (; i < n; ++i) dst[i] = OverPixel(src[i], dst[i], m);
}

}  // namespace

void BlendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t m) {
  if (m == 0 || n <= 0) return;
  // Measured: SSE2 beats an AVX2 variant here (short rows, many skipped groups).
  BlendSpanSse2(dst, src, n, m);
}

void CopyPictureOpaque(const RasterTarget& target, const SpritePixels& picture, int x, int y) {
  int left = std::max(x, 0);
  int top = std::max(y, 0);
  int right = static_cast<int>(std::min<int64_t>(int64_t{x} + picture.width, target.width));
  int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + picture.height, target.height));
  if (left >= right || top >= bottom) return;
  size_t bytes = static_cast<size_t>(right - left) * 4;
  for (int row = top; row < bottom; ++row) {
    const uint32_t* source =
        picture.colours.data() + static_cast<size_t>(row - y) * picture.width + (left - x);
    std::memcpy(target.pixels + row * target.pitch + left, source, bytes);
  }
}

void BlendPicture(const RasterTarget& target, const SpritePixels& picture, int x, int y,
                  uint32_t alpha) {
  alpha &= 0xFF;
  if (alpha == 0) return;
  int left = std::max(x, 0);
  int top = std::max(y, 0);
  int right = static_cast<int>(std::min<int64_t>(int64_t{x} + picture.width, target.width));
  int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + picture.height, target.height));
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row) {
    int pictureRow = row - y;
    const uint32_t* premultiplied =
        picture.premultiplied.data() + static_cast<size_t>(pictureRow) * picture.width;
    const uint32_t* colours = picture.colours.data() + static_cast<size_t>(pictureRow) * picture.width;
    uint32_t* out = target.pixels + row * target.pitch;
    // Transparent pixels are skipped by the runs; opaque runs at full alpha are copies.
    for (uint32_t r = picture.rowRunStart[pictureRow]; r < picture.rowRunStart[pictureRow + 1]; ++r) {
      const SpritePixels::Run& run = picture.runs[r];
      int start = std::max(x + run.start, left);
      int end = std::min(x + run.start + run.length, right);
      if (start >= end) continue;
      if (run.opaque && alpha == 255) {
        std::memcpy(out + start, colours + (start - x), static_cast<size_t>(end - start) * 4);
      } else {
        BlendSpan(out + start, premultiplied + (start - x), end - start, alpha);
      }
    }
  }
}

void DrawPictureQuad(const RasterTarget& target, const SpritePixels& picture,
                     const QuadCorner corners[4], uint32_t alpha, bool smooth) {
  alpha &= 0xFF;
  if (alpha == 0 || picture.width <= 0 || picture.height <= 0) return;
  const double tlx = corners[0].x, tly = corners[0].y;
  const double ax = double{corners[1].x} - tlx, ay = double{corners[1].y} - tly;
  const double bx = double{corners[2].x} - tlx, by = double{corners[2].y} - tly;
  const double det = ax * by - ay * bx;
  // Facing away (mirrored by a negative size) or degenerate: the device culls it.
  if (!(det > 0) || !std::isfinite(det)) return;
  const int sw = picture.width;
  const int sh = picture.height;

  std::vector<uint32_t>& scratch = *[] {
    static std::vector<uint32_t> buffer;
    return &buffer;
  }();

  // An axis-aligned quad on half-pixel edges (every unturned draw, and half turns) is mapped
  // with exact integer arithmetic, so ties between texels always fall the same way.
  const double twiceLeft = 2 * tlx, twiceTop = 2 * tly;
  const double twiceRight = 2 * double{corners[1].x}, twiceBottom = 2 * double{corners[2].y};
  auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < 1e9; };
  if (!smooth && ay == 0 && bx == 0 && whole(twiceLeft) && whole(twiceTop) && whole(twiceRight) &&
      whole(twiceBottom)) {
    AxisMap columnsMap = MapAxis(static_cast<int64_t>(twiceLeft), static_cast<int64_t>(twiceRight),
                                 sw, target.width);
    AxisMap rowsMap = MapAxis(static_cast<int64_t>(twiceTop), static_cast<int64_t>(twiceBottom), sh,
                              target.height);
    if (columnsMap.first > columnsMap.last || rowsMap.first > rowsMap.last) return;
    const int n = static_cast<int>(columnsMap.last - columnsMap.first + 1);
    static std::vector<int> columns;
    columns.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) columns[k] = columnsMap.Texel(columnsMap.first + k);
    scratch.resize(static_cast<size_t>(n));
    for (int64_t row = rowsMap.first; row <= rowsMap.last; ++row) {
      const uint32_t* source = picture.premultiplied.data() + int64_t{rowsMap.Texel(row)} * sw;
      for (int k = 0; k < n; ++k) scratch[k] = source[columns[k]];
      BlendSpan(target.pixels + row * target.pitch + columnsMap.first, scratch.data(), n, alpha);
    }
    return;
  }

  // Texel coordinates are affine in the pixel centre: s = s0 + i * dsdi + j * dsdj.
  const double dsdi = sw * by / det, dsdj = -sw * bx / det;
  const double dtdi = -sh * ay / det, dtdj = sh * ax / det;
  const double s0 = sw * (-tlx * by + tly * bx) / det;
  const double t0 = sh * (tlx * ay - tly * ax) / det;
  // Coverage is that of the strip's two triangles (top-left, top-right, bottom-left) and
  // (top-right, bottom-right, bottom-left), each culled when it faces away.
  const QuadCorner &tl = corners[0], &tr = corners[1], &bl = corners[2], &br = corners[3];
  const Edge first[3] = {MakeEdge(tl, tr), MakeEdge(tr, bl), MakeEdge(bl, tl)};
  const Edge second[3] = {MakeEdge(tr, br), MakeEdge(br, bl), MakeEdge(bl, tr)};
  const double det2 = (double{br.x} - tr.x) * (double{bl.y} - tr.y) -
                      (double{br.y} - tr.y) * (double{bl.x} - tr.x);
  const bool secondDrawn = det2 > 0;
  auto inside = [&](double i, double j) {
    if (OnInside(first[0], i, j) && OnInside(first[1], i, j) && OnInside(first[2], i, j)) return true;
    return secondDrawn && OnInside(second[0], i, j) && OnInside(second[1], i, j) &&
           OnInside(second[2], i, j);
  };
  const double xs[4] = {tlx, tlx + ax, tlx + bx, br.x};
  const double ys[4] = {tly, tly + ay, tly + by, br.y};
  double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  if (maxX < 0 || maxY < 0 || minX > target.width || minY > target.height) return;
  int firstRow = std::max(0, static_cast<int>(std::floor(minY)));
  int lastRow = std::min(target.height - 1, static_cast<int>(std::ceil(maxY)));
  int boxFirst = std::max(0, static_cast<int>(std::floor(minX)));
  int boxLast = std::min(target.width - 1, static_cast<int>(std::ceil(maxX)));
  if (boxFirst > boxLast) return;

  // Fixed point with 40 fraction bits: far finer than the floats the corners came from.
  constexpr double kOne = 1099511627776.0;
  auto toFixed = [](double v) { return static_cast<int64_t>(v * kOne + (v >= 0 ? 0.5 : -0.5)); };
  const int64_t stepS = toFixed(dsdi);
  const int64_t stepT = toFixed(dtdi);
  scratch.resize(static_cast<size_t>(boxLast - boxFirst + 1));
  const uint32_t* texels = picture.premultiplied.data();
  const double inverseS = dsdi != 0 ? 1 / dsdi : 0;
  const double inverseT = dtdi != 0 ? 1 / dtdi : 0;

  for (int row = firstRow; row <= lastRow; ++row) {
    // Estimated bounds of i from 0 <= s < sw and 0 <= t < sh along this row; the exact test
    // at the pixel centres then trims them.
    double low = boxFirst - 1.0, high = boxLast + 1.0;
    // A little slack: the exact test decides the pixels on and near the edges.
    constexpr double kSlack = 1e-3;
    auto limit = [&](double value, double slope, double inverse, double size) {
      if (slope == 0) {
        if (!(value >= -kSlack && value <= size + kSlack)) high = low - 1;
        return;
      }
      double a = (-kSlack - value) * inverse, b = (size + kSlack - value) * inverse;
      if (slope < 0) std::swap(a, b);
      low = std::max(low, a);
      high = std::min(high, b);
    };
    limit(s0 + row * dsdj, dsdi, inverseS, sw);
    limit(t0 + row * dtdj, dtdi, inverseT, sh);
    if (high < low) continue;
    // Truncation never starts inside the true span: first <= ceil(low), last >= floor(high).
    int first = std::max(boxFirst, static_cast<int>(low) - 2);
    int last = std::min(boxLast, static_cast<int>(high) + 2);
    while (first <= last && !inside(first, row)) ++first;
    while (last >= first && !inside(last, row)) --last;
    if (first > last) continue;
    const int n = last - first + 1;
    double sStart = s0 + first * dsdi + row * dsdj;
    double tStart = t0 + first * dtdi + row * dtdj;
    uint32_t* out = scratch.data();
    if (!smooth) {
      int64_t s = toFixed(sStart);
      int64_t t = toFixed(tStart);
      const int64_t sEnd = s + stepS * (n - 1), tEnd = t + stepT * (n - 1);
      const int64_t sLimit = int64_t{sw} << 40, tLimit = int64_t{sh} << 40;
      if (s >= 0 && s < sLimit && sEnd >= 0 && sEnd < sLimit && t >= 0 && t < tLimit && tEnd >= 0 &&
          tEnd < tLimit) {
        // Both ends inside the picture: so is every step between them.
        for (int k = 0; k < n; ++k, s += stepS, t += stepT) out[k] = texels[(t >> 40) * sw + (s >> 40)];
      } else {
        for (int k = 0; k < n; ++k, s += stepS, t += stepT) {
          int64_t column = std::clamp<int64_t>(s >> 40, 0, sw - 1);
          int64_t line = std::clamp<int64_t>(t >> 40, 0, sh - 1);
          out[k] = texels[line * sw + column];
        }
      }
    } else {
      // Bilinear between the four nearest texel centres, clamped at the picture's edges.
      // Colour and alpha are filtered apart, as the device filters its texture: the colour
      // of a key pixel takes part in the colour, its alpha 0 in the alpha.
      const uint32_t* colours = picture.colours.data();
      auto straight = [&](int64_t index) {
        return (texels[index] & 0xFF000000u) | (colours[index] & 0x00FFFFFFu);
      };
      int64_t s = toFixed(sStart - 0.5);
      int64_t t = toFixed(tStart - 0.5);
      for (int k = 0; k < n; ++k, s += stepS, t += stepT) {
        int64_t column = s >> 40, line = t >> 40;
        uint32_t fx = static_cast<uint32_t>((s >> 32) & 0xFF);
        uint32_t fy = static_cast<uint32_t>((t >> 32) & 0xFF);
        int64_t c0 = std::clamp<int64_t>(column, 0, sw - 1), c1 = std::clamp<int64_t>(column + 1, 0, sw - 1);
        int64_t l0 = std::clamp<int64_t>(line, 0, sh - 1), l1 = std::clamp<int64_t>(line + 1, 0, sh - 1);
        uint32_t p00 = straight(l0 * sw + c0), p01 = straight(l0 * sw + c1);
        uint32_t p10 = straight(l1 * sw + c0), p11 = straight(l1 * sw + c1);
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          uint32_t top = ((p00 >> shift) & 0xFF) * (256 - fx) + ((p01 >> shift) & 0xFF) * fx;
          uint32_t bottom = ((p10 >> shift) & 0xFF) * (256 - fx) + ((p11 >> shift) & 0xFF) * fx;
          uint32_t value = (top * (256 - fy) + bottom * fy + 32768) >> 16;
          result |= std::min<uint32_t>(value, 255) << shift;
        }
        out[k] = PremultiplyTexel(result);
      }
    }
    BlendSpan(target.pixels + row * target.pitch + first, out, n, alpha);
  }
}
