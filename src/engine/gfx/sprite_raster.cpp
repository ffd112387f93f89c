#include "engine/gfx/sprite_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/pixel_math.h"
#include "engine/gfx/quad_coverage.h"
#include "engine/gfx/quad_sampling.h"

namespace {

// An axis-aligned quad on half-pixel edges: every texel choice is exact integer arithmetic,
// so ties between texels always fall the same way.
void DrawAlignedQuad(const RasterTarget& target, RasterScratch& buffers, const SpritePixels& picture,
                     int64_t twiceLeft, int64_t twiceTop, int64_t twiceRight, int64_t twiceBottom,
                     uint32_t alpha) {
  const AxisMap columnsMap = MapAxis(twiceLeft, twiceRight, picture.width, target.width);
  const AxisMap rowsMap = MapAxis(twiceTop, twiceBottom, picture.height, target.height);
  if (columnsMap.first > columnsMap.last || rowsMap.first > rowsMap.last) return;
  const int n = static_cast<int>(columnsMap.last - columnsMap.first + 1);
  std::vector<int>& columns = buffers.columns;
  columns.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) columns[k] = columnsMap.Texel(columnsMap.first + k);
  std::vector<uint32_t>& scratch = buffers.texels;
  scratch.resize(static_cast<size_t>(n));
  const bool runsKnown = picture.rowRunStart.size() == static_cast<size_t>(picture.height) + 1;
  for (int64_t row = rowsMap.first; row <= rowsMap.last; ++row) {
    const int texelRow = rowsMap.Texel(row);
    // A picture row without visible pixels leaves the target as it is.
    if (runsKnown && picture.rowRunStart[texelRow] == picture.rowRunStart[texelRow + 1]) continue;
    const uint32_t* source = picture.premultiplied.data() + int64_t{texelRow} * picture.width;
    for (int k = 0; k < n; ++k) scratch[k] = source[columns[k]];
    BlendSpan(target.pixels + row * target.pitch + columnsMap.first, scratch.data(), n, alpha);
  }
}

// Texel coordinates are affine in the pixel centre: s = s0 + i * dsdi + j * dsdj.
struct TexelMapping {
  double s0 = 0, t0 = 0, dsdi = 0, dsdj = 0, dtdi = 0, dtdj = 0;
};

// Texel coordinates [sLow, sHigh) x [tLow, tHigh) outside which every sample is transparent.
struct TexelBox {
  double sLow, sHigh, tLow, tHigh;
};

// The estimated columns of `row` whose centres map inside the box (with a little slack); the
// exact coverage test then trims them. Answers false when the row has none. `likelyFirst`
// and `likelyLast` are where the span's ends most likely lie, inside [first, last].
bool EstimateRowSpan(const TexelMapping& m, int row, const TexelBox& box, int boxFirst, int boxLast,
                     int* first, int* last, int* likelyFirst, int* likelyLast) {
  double low = boxFirst - 1.0, high = boxLast + 1.0;
  constexpr double kSlack = 1e-3;
  auto limit = [&](double value, double slope, double from, double to) {
    if (slope == 0) {
      if (!(value >= from - kSlack && value <= to + kSlack)) high = low - 1;
      return;
    }
    const double inverse = 1 / slope;
    double a = (from - kSlack - value) * inverse, b = (to + kSlack - value) * inverse;
    if (slope < 0) std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
  };
  limit(m.s0 + row * m.dsdj, m.dsdi, box.sLow, box.sHigh);
  limit(m.t0 + row * m.dtdj, m.dtdi, box.tLow, box.tHigh);
  if (high < low) return false;
  // Truncation never starts inside the true span: first <= ceil(low), last >= floor(high).
  *first = std::max(boxFirst, static_cast<int>(low) - 2);
  *last = std::min(boxLast, static_cast<int>(high) + 2);
  *likelyFirst = std::clamp(static_cast<int>(std::ceil(low)), *first, *last);
  *likelyLast = std::clamp(static_cast<int>(std::floor(high)), *likelyFirst, *last);
  return true;
}

// The covered columns of a row within [first, last], found from the likely ends: each end is
// tried there and walked outward while the next column is covered too. Only where a likely
// end is not covered does the search go column by column from the estimate's edge.
bool TrimToCoverage(const QuadCoverage& coverage, int row, int likelyFirst, int likelyLast,
                    int* first, int* last) {
  int left = likelyFirst;
  if (coverage.Covers(left, row)) {
    while (left > *first && coverage.Covers(left - 1, row)) --left;
  } else {
    left = *first;
    while (left <= *last && !coverage.Covers(left, row)) ++left;
    if (left > *last) return false;
  }
  int right = std::max(likelyLast, left);
  if (coverage.Covers(right, row)) {
    while (right < *last && coverage.Covers(right + 1, row)) ++right;
  } else {
    right = *last;
    while (right > left && !coverage.Covers(right, row)) --right;
  }
  *first = left;
  *last = right;
  return true;
}

}  // namespace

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
  RasterScratch ownBuffers;
  RasterScratch& buffers = target.scratch != nullptr ? *target.scratch : ownBuffers;

  // Every unturned draw, and half turns.
  const double twiceLeft = 2 * tlx, twiceTop = 2 * tly;
  const double twiceRight = 2 * double{corners[1].x}, twiceBottom = 2 * double{corners[2].y};
  auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < 1e9; };
  if (!smooth && ay == 0 && bx == 0 && whole(twiceLeft) && whole(twiceTop) && whole(twiceRight) &&
      whole(twiceBottom)) {
    DrawAlignedQuad(target, buffers, picture, static_cast<int64_t>(twiceLeft), static_cast<int64_t>(twiceTop),
                    static_cast<int64_t>(twiceRight), static_cast<int64_t>(twiceBottom), alpha);
    return;
  }

  TexelMapping m;
  m.dsdi = sw * by / det;
  m.dsdj = -sw * bx / det;
  m.dtdi = -sh * ay / det;
  m.dtdj = sh * ax / det;
  m.s0 = sw * (-tlx * by + tly * bx) / det;
  m.t0 = sh * (tlx * ay - tly * ax) / det;
  const QuadCoverage coverage = MakeQuadCoverage(corners);
  // Only centres that sample a visible texel need any work: with point sampling those map into
  // the visible box; a bilinear sample also reaches one texel beyond it. Where the box meets
  // the picture's edge, the edge's clamped samples stay inside the estimate as before.
  const double reach = smooth ? 1 : 0;
  auto low = [&](int visible) { return visible <= 0 ? 0.0 : visible - reach; };
  auto high = [&](int visible, int size) { return visible >= size ? size : visible + reach; };
  if (picture.visibleLeft >= std::min(picture.visibleRight, sw) ||
      picture.visibleTop >= std::min(picture.visibleBottom, sh)) {
    return;   // nothing visible
  }
  const TexelBox visible{low(picture.visibleLeft), high(picture.visibleRight, sw),
                         low(picture.visibleTop), high(picture.visibleBottom, sh)};

  const QuadCorner& br = corners[3];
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

  const int64_t stepS = ToTexelFixed(m.dsdi);
  const int64_t stepT = ToTexelFixed(m.dtdi);
  std::vector<uint32_t>& scratch = buffers.texels;
  scratch.resize(static_cast<size_t>(boxLast - boxFirst + 1));

  for (int row = firstRow; row <= lastRow; ++row) {
    int first = 0, last = -1, likelyFirst = 0, likelyLast = 0;
    if (!EstimateRowSpan(m, row, visible, boxFirst, boxLast, &first, &last, &likelyFirst, &likelyLast) ||
        !TrimToCoverage(coverage, row, likelyFirst, likelyLast, &first, &last)) {
      continue;
    }
    const int n = last - first + 1;
    const double sStart = m.s0 + first * m.dsdi + row * m.dsdj;
    const double tStart = m.t0 + first * m.dtdi + row * m.dtdj;
    if (!smooth) {
      SamplePointRow(picture, ToTexelFixed(sStart), ToTexelFixed(tStart), stepS, stepT, n,
                     scratch.data());
    } else {
      SampleBilinearRow(picture, ToTexelFixed(sStart - 0.5), ToTexelFixed(tStart - 0.5), stepS,
                        stepT, n, scratch.data());
    }
    BlendSpan(target.pixels + row * target.pitch + first, scratch.data(), n, alpha);
  }
}
