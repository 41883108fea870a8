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
//
// The street commands below work on the street's own system (TStreetStructure::ContourCoords) and run each
// as one undo step; a command that cannot run (no system, no selection, a cancelled dialog) changes
// nothing. Point moves go through the contours (SetPoint), so that every item sharing a moved point is
// redrawn; moved points keep their height.
#include <optional>
#include <string>
#include <vector>

#include "render/VectorMath.h"

namespace ulitsa {

class TStreetStructure;
class TConnectedItems;
class TAbstractItem;
class IInputDialogs;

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

// ---- the street's system ----

// The street's system; nullptr until one is set.
TContourCoords* ContourCoordsOf(const TStreetStructure& street);
// Replaces the street's system by one built from the points. The system is not part of the street file:
// setting it leaves the street unmodified.
TContourCoords& SetContourCoords(TStreetStructure& street, const TXYZArray& points);

// Which local coordinate a command works on.
enum class TLocalAxis { X, Y };
// What an edit of X or Y moves: the selected vertex, or every point of the selected items by the change.
enum class TMoveTarget { Point, All };

// The contour and vertex that the X and Y read-outs show: the current item's selected vertex.
struct TSelectedVertex {
  TAbstractItem* Item = nullptr;
  int Index = -1;
};
// The current (first selected) item's selected vertex, when it has a valid one.
std::optional<TSelectedVertex> SelectedVertex(const TConnectedItems& selection);
// The local coordinates of the selected vertex, when there is one and a system.
std::optional<TLocalPoint> SelectedVertexLocal(const TStreetStructure& street);

// The smallest and largest X over every point of the selected items; nullopt without a system or points.
struct TLocalRange {
  double Min = 0, Max = 0;
};
std::optional<TLocalRange> SelectionLocalRange(const TContourCoords& coords, const TConnectedItems& selection);

// Caption of the X (Y) read-out: "X= %3.2f" of the selected vertex, "X" without one.
std::string LocalReadoutCaption(const TStreetStructure& street, TLocalAxis axis);
// The same from the selected vertex's local coordinates (SelectedVertexLocal) as already found.
std::string LocalReadoutCaption(const std::optional<TLocalPoint>& vertex, TLocalAxis axis);

// Moves the selected vertex to (x, y). Answers false, changing nothing, without a system or selected vertex.
bool MoveVertexToLocal(TStreetStructure& street, double x, double y);
// Moves every distinct point of the selected items by (dx, dy) in local coordinates. False, changing nothing,
// without a system or selection.
bool MoveSelectionLocal(TStreetStructure& street, double dx, double dy);
// Gives every point of every selected item the local X (or Y) `value`, keeping its other coordinate. False,
// changing nothing, without a system or selection.
bool ArrangeSelection(TStreetStructure& street, TLocalAxis axis, double value);

// The commands of the panel as the user runs them: the value dialog offers the selected vertex's X or Y
// (caption "X" or "Y"); the result moves what `target` says. Answers whether the street changed.
bool EditLocalCoordinate(TStreetStructure& street, IInputDialogs& ui, TLocalAxis axis, TMoveTarget target);
// Aligning: the reference vertex is the current item's selected vertex, or its vertex 0 when none is
// selected; its X (or Y) is offered ("Выровнять по X" / "Выровнять по Y") and OK aligns the selection to it.
bool ArrangeSelectionAsked(TStreetStructure& street, IInputDialogs& ui, TLocalAxis axis);

}  // namespace ulitsa
