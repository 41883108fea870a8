#include "geom/LineSimplify.h"

#include <cmath>
#include <utility>

namespace ulitsa {

double DistanceToSegmentXY(const TXYZ& q, const TXYZ& a, const TXYZ& b) {
  // Relative to a, so that survey coordinates keep their precision.
  const double bx = b.X - a.X, by = b.Y - a.Y, qx = q.X - a.X, qy = q.Y - a.Y;
  const double len2 = bx * bx + by * by;
  double t = len2 > 0 ? (qx * bx + qy * by) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(qx - t * bx, qy - t * by);
}

std::vector<int32_t> SimplifiedIndices(std::span<const TXYZ> p, double tolerance, std::span<const uint8_t> keep) {
  const int32_t n = static_cast<int32_t>(p.size());
  std::vector<int32_t> out;
  if (n < 3) {
    for (int32_t i = 0; i < n; ++i) out.push_back(i);
    return out;
  }
  std::vector<uint8_t> kept(n, 0);
  kept[0] = kept[n - 1] = 1;
  for (int32_t i = 0; i < n; ++i)
    if ((!keep.empty() && keep[i]) || !FiniteXY(p[i])) kept[i] = 1;
  // Each span between two kept points is split at its farthest point from the segment joining its ends
  // until every point of it is within the tolerance of that segment. Every point within the tolerance of a
  // segment puts the line's own pieces within it too (the distance to a segment is convex), and the
  // segment within the tolerance of the line (the line runs from one end of it to the other).
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (int32_t i = 0, j = 1; j < n; ++j)
    if (kept[j]) {
      if (j - i > 1) spans.emplace_back(i, j);
      i = j;
    }
  while (!spans.empty()) {
    const auto [i, j] = spans.back();
    spans.pop_back();
    int32_t far = -1;
    double farDist = tolerance;
    for (int32_t k = i + 1; k < j; ++k) {
      const double d = DistanceToSegmentXY(p[k], p[i], p[j]);
      if (d > farDist) {
        farDist = d;
        far = k;
      }
    }
    if (far < 0) continue;
    kept[far] = 1;
    if (far - i > 1) spans.emplace_back(i, far);
    if (j - far > 1) spans.emplace_back(far, j);
  }
  for (int32_t i = 0; i < n; ++i)
    if (kept[i]) out.push_back(i);
  return out;
}

}  // namespace ulitsa
