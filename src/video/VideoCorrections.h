#pragma once
// How a survey run's telemetry becomes what the video view uses: attitude taken relative to the road ahead
// (detrending) and vehicle positions moved onto the user's corrections.
//
// A correction anchors one moment of the run: the position the vehicle really had (C) against the position
// its telemetry gives at the frame nearest to that moment (T). One anchor shifts every position by C - T.
// With two or more, the pair of anchors bracketing a record's time (outside the range: the first or the last
// pair) maps the run by the similarity that takes T1 onto C1 and T2 onto C2; heights become 0. A pair whose
// T1 and T2 coincide cannot fix a rotation and shifts by C1 - T1 instead.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geom/VectorMath.h"
#include "video/FVideoFormat.h"

namespace ulitsa {

struct TCorrectionAnchor {
  int64_t Time = 0;
  TXYZ C;  // corrected position
  TXYZ T;  // recorded position at the frame nearest to Time
};

// The anchors of a run in time order (equal times keep the order they were added in).
class TCorrectionSet {
 public:
  TCorrectionSet() = default;
  explicit TCorrectionSet(std::vector<TCorrectionAnchor> anchors);
  size_t Count() const { return Anchors.size(); }
  std::span<const TCorrectionAnchor> Sorted() const { return Anchors; }

  // Indexes of the anchors used for time t: (-1, -1) with none, (0, -1) with one, otherwise the pair
  // (k - 1, k) where k is the first anchor later than t, kept within 1 .. Count() - 1.
  std::pair<int, int> PairFor(int64_t t) const;
  // Moves rec's position (and with a pair its heading) by the anchors for rec.Time.
  void Apply(TTelemetryRec& rec) const;

 private:
  std::vector<TCorrectionAnchor> Anchors;
};

// The angle brought into [-pi, pi].
double WrapAngle(double a);

// Attitude detrending limits: the window of records after `a` ends at 100 records, 20 m of path, or a
// heading more than 30 degrees away from record a's (with wrap-around).
inline constexpr int DetrendMaxRecords = 100;
inline constexpr double DetrendMaxPath = 20.0;
inline constexpr double DetrendMaxTurn = 0.5235987755982988731;

// Record a with the mean pitch and roll of its window subtracted. a must index `telemetry`.
TTelemetryRec DetrendAttitude(std::span<const TTelemetryRec> telemetry, size_t a);

}  // namespace ulitsa
