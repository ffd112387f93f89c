#pragma once
// Which pixel centres a transformed sprite's quad covers. A turned or scaled quad is drawn as
// the strip's two triangles (top-left, top-right, bottom-left) and (top-right, bottom-right,
// bottom-left); a pixel centre exactly on an edge belongs to a triangle only on a top edge
// (horizontal, inside below) or a left edge (inside to its right), so neighbouring triangles
// share no pixel and a quad's pixels follow from the screen, not the picture. An unturned quad
// on half-pixel edges is mapped per axis with exact integer arithmetic instead.
#include <cstdint>

// A corner of a quad in device coordinates: pixel (i, j) has its centre at (i, j).
struct QuadCorner {
  float x;
  float y;
};

// One edge A -> B of a triangle whose inside lies where the edge function is positive (the
// device's drawn winding).
struct Edge {
  double ax = 0, ay = 0, dx = 0, dy = 0;
  bool tieInside = false;
};

Edge MakeEdge(QuadCorner a, QuadCorner b);
// The centre (px, py) lies inside the edge, or on it where the tie rule says so.
bool OnInside(const Edge& e, double px, double py);

// The quad as the strip's two triangles; the second is culled when it faces away.
struct QuadCoverage {
  Edge first[3];
  Edge second[3];
  bool secondDrawn = false;

  bool Covers(double i, double j) const {
    if (OnInside(first[0], i, j) && OnInside(first[1], i, j) && OnInside(first[2], i, j)) return true;
    return secondDrawn && OnInside(second[0], i, j) && OnInside(second[1], i, j) &&
           OnInside(second[2], i, j);
  }
};
QuadCoverage MakeQuadCoverage(const QuadCorner corners[4]);

// One axis of an axis-aligned quad: the edge where the texture coordinate is 0 lies at
// e0 / 2, the edge where it is 1 at e1 / 2 (either may be the larger). A centre i is covered
// when its coordinate (2i - e0) / (e1 - e0) is in [0, 1).
struct AxisMap {
  int64_t e0 = 0, e1 = 0;
  int size = 0;
  int64_t first = 0, last = -1;   // covered centres, clipped to the target
  int Texel(int64_t i) const;
};
// Covered centres of one axis of `size` texels, clipped to [0, limit).
AxisMap MapAxis(int64_t e0, int64_t e1, int size, int limit);
