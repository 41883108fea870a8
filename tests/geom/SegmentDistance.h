#pragma once
// The plan distance from a point to a segment, worked out apart from the code under test: the nearer end,
// or the height over the segment when the point's foot falls inside it.
#include <algorithm>
#include <cmath>

#include "geom/VectorMath.h"

namespace ulitsa::test {

inline double SegmentDistance(const TXYZ& q, const TXYZ& a, const TXYZ& b) {
  const double ux = b.X - a.X, uy = b.Y - a.Y, len = std::hypot(ux, uy);
  const double da = std::hypot(q.X - a.X, q.Y - a.Y), db = std::hypot(q.X - b.X, q.Y - b.Y);
  if (len == 0) return da;
  const double along = ((q.X - a.X) * ux + (q.Y - a.Y) * uy) / len;
  if (along <= 0 || along >= len) return std::min(da, db);
  return std::fabs((q.X - a.X) * uy - (q.Y - a.Y) * ux) / len;
}

}  // namespace ulitsa::test
