/*
 * Fits a run's recorded positions to the user's anchors and levels its attitude. The constructor
 * sorts the anchors by time, PairFor needs that order for its binary search, and Apply turns the
 * pair it gets into a shift or a similarity on the record. DetrendAttitude works apart from the
 * anchors, on a span of telemetry.
 */
#include "video/VideoCorrections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ulitsa {

TCorrectionSet::TCorrectionSet(std::vector<TCorrectionAnchor> anchors) : Anchors(std::move(anchors)) {
  std::stable_sort(Anchors.begin(), Anchors.end(),
                   [](const TCorrectionAnchor& a, const TCorrectionAnchor& b) { return a.Time < b.Time; });
}

std::pair<int, int> TCorrectionSet::PairFor(int64_t t) const {
  const int n = static_cast<int>(Anchors.size());
  if (n == 0) return {-1, -1};
  if (n == 1) return {0, -1};
  auto later = std::upper_bound(Anchors.begin(), Anchors.end(), t,
                                [](int64_t v, const TCorrectionAnchor& a) { return v < a.Time; });
  int k = static_cast<int>(later - Anchors.begin());
  // Outside the range the end pairs are reused: with anchors at 10, 20 and 30, t = 5 gives k = 0,
  // raised to 1, and t = 35 gives 3, lowered to 2.
  k = std::clamp(k, 1, n - 1);
  return {k - 1, k};
}

void TCorrectionSet::Apply(TTelemetryRec& rec) const {
  const auto [i1, i2] = PairFor(rec.Time);
  if (i1 < 0) return;
  const TCorrectionAnchor& a1 = Anchors[static_cast<size_t>(i1)];
  if (i2 < 0 || SameXY(a1.T, Anchors[static_cast<size_t>(i2)].T)) {
    rec.X += a1.C.X - a1.T.X;
    rec.Y += a1.C.Y - a1.T.Y;
    return;
  }
  const TCorrectionAnchor& a2 = Anchors[static_cast<size_t>(i2)];
  const TXYZ c1{a1.C.X, a1.C.Y, 0}, c2{a2.C.X, a2.C.Y, 0};
  const TXYZ t1{a1.T.X, a1.T.Y, 0}, t2{a2.T.X, a2.T.Y, 0};
  // The SameXY branch above has already taken coinciding T1 and T2, which would make this divisor
  // zero.
  const double scale = Distance(c1, c2) / Distance(t1, t2);
  double turn = VecAngle(t2 - t1) - VecAngle(c2 - c1);
  if (turn < 0) turn += 2 * std::numbers::pi;
  const TXYZ p = c1 + RotateXY((TXYZ{rec.X, rec.Y, 0} - t1) * scale, -turn);
  rec.X = p.X;
  rec.Y = p.Y;
  rec.Z = 0;
  rec.Heading -= turn;
}

double WrapAngle(double a) { return std::remainder(a, 2 * std::numbers::pi); }

TTelemetryRec DetrendAttitude(std::span<const TTelemetryRec> telemetry, size_t a) {
  TTelemetryRec out = telemetry[a];
  const TTelemetryRec& first = telemetry[a];
  // The sums start with record a itself, so the divisor is at least 1; pitches of 1, 2 and 3 leave
  // record a with 1 - 2 = -1.
  double pitch = first.Pitch, roll = first.Roll;
  size_t count = 1;
  for (size_t i = a + 1; i < telemetry.size() && i - a < DetrendMaxRecords; ++i) {
    const TTelemetryRec& r = telemetry[i];
    if (!(first.Path + DetrendMaxPath > r.Path)) break;
    if (!(std::fabs(WrapAngle(r.Heading - first.Heading)) < DetrendMaxTurn)) break;
    pitch += r.Pitch;
    roll += r.Roll;
    ++count;
  }
  out.Pitch -= pitch / static_cast<double>(count);
  out.Roll -= roll / static_cast<double>(count);
  return out;
}

}  // namespace ulitsa
