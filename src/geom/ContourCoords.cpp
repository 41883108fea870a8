#include "geom/ContourCoords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ulitsa {

namespace {

// Where a point falls with one segment a-b whose ends move along ma and mb (signed for the point's side):
// its signed offset and its position along the segment.
struct TCandidate {
  double Offset = 0;
  double T = 0;
};
std::optional<TCandidate> SegmentCandidate(const TXYZ& q, const TXYZ& a, const TXYZ& b, const TXYZ& ma, const TXYZ& mb,
                                           bool left) {
  // The line through q parallel to a-b meets a -> a + ma at the point's offset.
  const std::optional<TLineParams> lp = LineParamsDet(a, a + ma, q, q + (b - a));
  if (!lp) return std::nullopt;
  const double o = lp->t;
  const double t = ProjectOnLine(q, a + ma * o, b + mb * o).t;
  return TCandidate{left ? o : -o, t};
}

}  // namespace

TContourCoords::TContourCoords(const TXYZArray& points) {
  // Points that coincide with the one before give a segment of no length and no direction: dropped, as is
  // a point so close that the running length does not grow.
  double station = 0;
  for (const TXYZ& p : points) {
    if (!FiniteXY(p)) continue;
    const TXYZ q{p.X, p.Y, 0};
    if (!Points_.empty()) {
      const double next = station + Distance(Points_.back(), q);
      if (!(next > station)) continue;
      station = next;
    }
    Points_.push_back(q);
  }
  if (Points_.empty()) Points_.push_back({0, 0, 0});
  if (Points_.size() == 1) Points_.push_back(Points_[0] + TXYZ{1, 0, 0});

  const size_t n = Points_.size();
  Offsets_.resize(n);
  Stations_.resize(n);
  Offsets_[0] = Rotate90(UnitVectorAB(Points_[0], Points_[1]), 1);
  for (size_t i = 1; i + 1 < n; ++i) Offsets_[i] = MiterVector(Points_[i - 1], Points_[i], Points_[i + 1], 1);
  Offsets_[n - 1] = Rotate90(UnitVectorAB(Points_[n - 1], Points_[n - 2]), 3);
  Stations_[0] = 0;
  for (size_t i = 1; i < n; ++i) Stations_[i] = Stations_[i - 1] + Distance(Points_[i - 1], Points_[i]);
  ZeroPoint_ = LocalToPlan(0, 0);
}

int TContourCoords::FindSegment(double s) const {
  const auto first = Stations_.begin() + 1;
  const auto last = Stations_.end() - 1;
  return static_cast<int>(std::upper_bound(first, last, s) - Stations_.begin());
}

TXYZ TContourCoords::LocalToPlan(double x, double y) const {
  const double s = x + ZeroStation_, o = y + ZeroOffset_;
  const size_t n = Points_.size();
  if (s < 0) return Points_[0] + UnitVectorAB(Points_[0], Points_[1]) * s + Offsets_[0] * o;
  if (s > Stations_[n - 1])
    return Points_[n - 1] + UnitVectorAB(Points_[n - 2], Points_[n - 1]) * (s - Stations_[n - 1]) + Offsets_[n - 1] * o;
  const size_t g = static_cast<size_t>(FindSegment(s));
  const TXYZ a = Points_[g - 1] + Offsets_[g - 1] * o;
  const TXYZ b = Points_[g] + Offsets_[g] * o;
  return LerpXYZ(a, b, (s - Stations_[g - 1]) / (Stations_[g] - Stations_[g - 1]));
}

TLocalPoint TContourCoords::PlanToLocal(const TXYZ& q) const {
  const size_t n = Points_.size();
  std::optional<TCandidate> best;
  size_t g = 0;
  // The side of segment i that q lies on, and the segment's end vectors turned to that side.
  auto sideOf = [&](size_t i, const TXYZ& ma, const TXYZ& mb, TXYZ& sa, TXYZ& sb) {
    const bool left = TriArea(Points_[i], Points_[i + 1], q) >= 0;
    sa = left ? ma : ma * -1.0;
    sb = left ? mb : mb * -1.0;
    return left;
  };
  // Among the segments whose slab (the band between the lines of their end vectors) holds q, the one at
  // the smallest offset; the earlier one on a tie.
  for (size_t i = 0; i + 1 < n; ++i) {
    const TXYZ& a = Points_[i];
    const TXYZ& b = Points_[i + 1];
    TXYZ ma, mb;
    const bool left = sideOf(i, Offsets_[i], Offsets_[i + 1], ma, mb);
    const double beyondStart = TriArea(a + ma, a, q), beforeEnd = TriArea(q, b, b + mb);
    // On either side the slab includes its boundary lines, so that a point on the line at a vertex belongs
    // to both segments there and never falls through to the extensions.
    const bool inSlab = left ? beyondStart >= 0 && beforeEnd >= 0 : beyondStart <= 0 && beforeEnd <= 0;
    if (!inSlab) continue;
    const std::optional<TCandidate> c = SegmentCandidate(q, a, b, ma, mb, left);
    if (c && (!best || std::fabs(best->Offset) > std::fabs(c->Offset))) {
      best = c;
      g = i;
    }
  }
  if (!best) {
    // Outside every slab: the straight extension before the start or beyond the end, whichever is nearer
    // (the start on a tie).
    TXYZ ma, mb;
    bool left = sideOf(0, Offsets_[0], Offsets_[0], ma, mb);
    best = SegmentCandidate(q, Points_[0], Points_[1], ma, mb, left);
    g = 0;
    left = sideOf(n - 2, Offsets_[n - 1], Offsets_[n - 1], ma, mb);
    const std::optional<TCandidate> after = SegmentCandidate(q, Points_[n - 2], Points_[n - 1], ma, mb, left);
    if (after && (!best || std::fabs(after->Offset) < std::fabs(best->Offset))) {
      best = after;
      g = n - 2;
    }
  }
  if (!best) {
    // Cannot happen with segments of non-zero length; answer the foot on the first segment.
    const TLineProjection pr = ProjectOnLine(q, Points_[0], Points_[1]);
    best = TCandidate{pr.d, pr.t};
    g = 0;
  }
  TLocalPoint out;
  out.X = Stations_[g] + (Stations_[g + 1] - Stations_[g]) * best->T - ZeroStation_;
  out.Y = best->Offset - ZeroOffset_;
  out.SegmentPos = static_cast<double>(g) + best->T;
  return out;
}

void TContourCoords::SetZero(const TXYZ& p) {
  ZeroStation_ = ZeroOffset_ = 0;
  const TLocalPoint l = PlanToLocal(p);
  ZeroStation_ = l.X;
  ZeroOffset_ = l.Y;
  ZeroPoint_ = p;
}

TXYZArray TContourCoords::PolylineAt(double y, double x1, double x2) const {
  const double o = y + ZeroOffset_;
  const double s1 = x1 + ZeroStation_, s2 = x2 + ZeroStation_;
  TXYZArray out;
  out.push_back(LocalToPlan(x1, y));
  for (size_t f = 0; f < Points_.size(); ++f)
    if (Stations_[f] > s1 && Stations_[f] < s2) out.push_back(Points_[f] + Offsets_[f] * o);
  out.push_back(LocalToPlan(x2, y));
  return out;
}

}  // namespace ulitsa
