#include "engine/gfx/quad_coverage.h"

#include <algorithm>
#include <cmath>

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

QuadCoverage MakeQuadCoverage(const QuadCorner corners[4]) {
  const QuadCorner &tl = corners[0], &tr = corners[1], &bl = corners[2], &br = corners[3];
  QuadCoverage c;
  c.first[0] = MakeEdge(tl, tr);
  c.first[1] = MakeEdge(tr, bl);
  c.first[2] = MakeEdge(bl, tl);
  c.second[0] = MakeEdge(tr, br);
  c.second[1] = MakeEdge(br, bl);
  c.second[2] = MakeEdge(bl, tr);
  const double det2 = (double{br.x} - tr.x) * (double{bl.y} - tr.y) -
                      (double{br.y} - tr.y) * (double{bl.x} - tr.x);
  c.secondDrawn = det2 > 0;
  return c;
}

int AxisMap::Texel(int64_t i) const {
  int64_t numerator = (2 * i - e0) * size, denominator = e1 - e0;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return static_cast<int>(std::clamp<int64_t>(numerator / denominator, 0, size - 1));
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
