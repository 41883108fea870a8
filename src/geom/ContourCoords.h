#pragma once
// Curvilinear coordinates along a polyline (the measuring contour): X is the distance along the contour from
// a chosen zero, Y the signed offset from it, positive on the left. Road objects are placed "so many metres
// along the road, so many metres off it" with it.
//
// The system is a plan system: it is built from the X and Y of the contour points (heights play no part),
// and consecutive points that coincide are dropped, so that every segment has a length and a direction.
// Each point has an offset vector: the left normal at the two ends, the miter vector at interior points
// (its component across each adjacent segment is 1, so that P[i] + M[i] * o lies on both offset lines).
// Before the start and beyond the end the system extends along the end segments.

#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

// A point in the system's coordinates.
struct TLocalPoint {
  double X = 0;  // along the contour, from the zero
  double Y = 0;  // across it, positive on the left, from the zero
  // Segment index plus the fraction along it (below 0 before the start, above N - 1 beyond the end).
  double SegmentPos = 0;
};

class TContourCoords {
 public:
  // The contour's points. No point gives the contour (0, 0, 0), (1, 0, 0); a single point P0 (also after
  // dropping coincident points) gives P0, P0 + (1, 0, 0). The zero is the first point.
  explicit TContourCoords(const TXYZArray& points);

  int Count() const { return static_cast<int>(Points_.size()); }
  const TXYZArray& Points() const { return Points_; }
  const TXYZArray& OffsetVectors() const { return Offsets_; }
  const TSingleDynAr& Stations() const { return Stations_; }
  const TXYZ& ZeroPoint() const { return ZeroPoint_; }
  double ZeroStation() const { return ZeroStation_; }
  double ZeroOffset() const { return ZeroOffset_; }

  TXYZ LocalToPlan(double x, double y) const;
  TLocalPoint PlanToLocal(const TXYZ& q) const;
  // The zero moves to p: p becomes (0, 0).
  void SetZero(const TXYZ& p);
  // The curve at offset y from x1 to x2: its two ends and the offset points of every contour point whose
  // station lies strictly between.
  TXYZArray PolylineAt(double y, double x1, double x2) const;
  // The first index in 1..N-2 whose station exceeds s (after all equal ones); N - 1 when none does.
  int FindSegment(double s) const;

 private:
  TXYZArray Points_;
  TXYZArray Offsets_;
  TSingleDynAr Stations_;
  TXYZ ZeroPoint_;
  double ZeroStation_ = 0, ZeroOffset_ = 0;
};

}  // namespace ulitsa
