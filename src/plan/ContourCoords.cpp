#include "plan/ContourCoords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "base/Numbers.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "model/dialogs/InputDialogs.h"

namespace ulitsa {

void TContourCoordsDelete::operator()(TContourCoords* p) const { delete p; }

namespace {

bool Finite(const TXYZ& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

const char* AxisName(TLocalAxis axis) { return axis == TLocalAxis::X ? "X" : "Y"; }

// Where a point falls with one segment a-b whose ends move along ma and mb (signed for the point's side):
// its signed offset and its position along the segment.
struct TCandidate {
  double Offset = 0;
  double T = 0;
};
std::optional<TCandidate> SegmentCandidate(const TXYZ& q, const TXYZ& a, const TXYZ& b, const TXYZ& ma,
                                           const TXYZ& mb, bool left) {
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
    if (!Finite(p)) continue;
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
    return Points_[n - 1] + UnitVectorAB(Points_[n - 2], Points_[n - 1]) * (s - Stations_[n - 1]) +
           Offsets_[n - 1] * o;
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

// ---- the street's system ----

TContourCoords* ContourCoordsOf(const TStreetStructure& street) { return street.ContourCoords.get(); }

TContourCoords& SetContourCoords(TStreetStructure& street, const TXYZArray& points) {
  street.ContourCoords.reset(new TContourCoords(points));
  return *street.ContourCoords;
}

std::optional<TSelectedVertex> SelectedVertex(const TConnectedItems& selection) {
  if (selection.Count() == 0) return std::nullopt;
  TAbstractItem* item = selection.Items(0);
  if (!item) return std::nullopt;
  const int i = item->Points.SelectedIndex;
  if (i < 0 || i >= item->Points.Count()) return std::nullopt;
  return TSelectedVertex{item, i};
}

std::optional<TLocalPoint> SelectedVertexLocal(const TStreetStructure& street) {
  const TContourCoords* coords = ContourCoordsOf(street);
  const std::optional<TSelectedVertex> v = SelectedVertex(street.Selection);
  if (!coords || !v) return std::nullopt;
  return coords->PlanToLocal(v->Item->Points.GetPoint(v->Index));
}

std::optional<TLocalRange> SelectionLocalRange(const TContourCoords& coords, const TConnectedItems& selection) {
  std::optional<TLocalRange> range;
  for (const TAbstractItem* item : selection.All()) {
    if (!item) continue;
    for (int i = 0; i < item->Points.Count(); ++i) {
      const double x = coords.PlanToLocal(item->Points.GetPoint(i)).X;
      if (!range) range = TLocalRange{x, x};
      range->Min = std::min(range->Min, x);
      range->Max = std::max(range->Max, x);
    }
  }
  return range;
}

std::string LocalReadoutCaption(const TStreetStructure& street, TLocalAxis axis) {
  return LocalReadoutCaption(SelectedVertexLocal(street), axis);
}

std::string LocalReadoutCaption(const std::optional<TLocalPoint>& vertex, TLocalAxis axis) {
  const char* name = AxisName(axis);
  if (!vertex) return name;
  return std::string(name) + "= " + FormatFixedWidth(axis == TLocalAxis::X ? vertex->X : vertex->Y, 3, 2);
}

namespace {

// A point of the selection with a contour through which it is moved.
struct TPointSlot {
  TPointList* Contour;
  int Index;
};

// Every distinct point of the selected items once, with the first contour that holds it.
std::vector<TPointSlot> DistinctSelectionPoints(const TConnectedItems& selection) {
  std::vector<TPointSlot> out;
  std::unordered_set<const TPointRecord*> seen;
  for (TAbstractItem* item : selection.All())
    if (item)
      for (int i = 0; i < item->Points.Count(); ++i)
        if (seen.insert(item->Points.Record(i)).second) out.push_back({&item->Points, i});
  return out;
}

// The new places of points, applied through their contours so that every owner is told; the heights stay.
// Points whose place does not change are left alone. Answers whether any moved.
bool MovePoints(TStreetStructure& street, const std::string& stepName, const std::vector<TPointSlot>& slots,
                const TXYZArray& places) {
  const auto moves = [&](size_t k) {
    const TXYZ& old = slots[k].Contour->GetPoint(slots[k].Index);
    return Finite(places[k]) && !SameXY(places[k], old);
  };
  size_t first = 0;
  while (first < slots.size() && !moves(first)) ++first;
  if (first == slots.size()) return false;
  TUndoStep step(street, stepName);
  for (size_t k = first; k < slots.size(); ++k) {
    if (!moves(k)) continue;
    const double z = slots[k].Contour->GetPoint(slots[k].Index).Z;
    slots[k].Contour->SetPoint(slots[k].Index, {places[k].X, places[k].Y, z});
  }
  return true;
}

}  // namespace

bool MoveVertexToLocal(TStreetStructure& street, double x, double y) {
  const TContourCoords* coords = ContourCoordsOf(street);
  const std::optional<TSelectedVertex> v = SelectedVertex(street.Selection);
  if (!coords || !v) return false;
  return MovePoints(street, "Перемещение точки по осевым координатам", {{&v->Item->Points, v->Index}},
                    {coords->LocalToPlan(x, y)});
}

bool MoveSelectionLocal(TStreetStructure& street, double dx, double dy) {
  const TContourCoords* coords = ContourCoordsOf(street);
  if (!coords || (dx == 0 && dy == 0)) return false;
  const std::vector<TPointSlot> slots = DistinctSelectionPoints(street.Selection);
  TXYZArray places;
  places.reserve(slots.size());
  for (const TPointSlot& s : slots) {
    const TLocalPoint l = coords->PlanToLocal(s.Contour->GetPoint(s.Index));
    places.push_back(coords->LocalToPlan(l.X + dx, l.Y + dy));
  }
  return MovePoints(street, "Перемещение выбранного по осевым координатам", slots, places);
}

bool ArrangeSelection(TStreetStructure& street, TLocalAxis axis, double value) {
  const TContourCoords* coords = ContourCoordsOf(street);
  if (!coords || !std::isfinite(value)) return false;
  const std::vector<TPointSlot> slots = DistinctSelectionPoints(street.Selection);
  TXYZArray places;
  places.reserve(slots.size());
  for (const TPointSlot& s : slots) {
    const TXYZ& p = s.Contour->GetPoint(s.Index);
    const TLocalPoint l = coords->PlanToLocal(p);
    // A point already there stays exactly where it is.
    if ((axis == TLocalAxis::X ? l.X : l.Y) == value)
      places.push_back(p);
    else
      places.push_back(axis == TLocalAxis::X ? coords->LocalToPlan(value, l.Y) : coords->LocalToPlan(l.X, value));
  }
  return MovePoints(street, std::string("Выравнивание по ") + AxisName(axis), slots, places);
}

bool EditLocalCoordinate(TStreetStructure& street, IInputDialogs& ui, TLocalAxis axis, TMoveTarget target) {
  const std::optional<TLocalPoint> v = SelectedVertexLocal(street);
  if (!v) return false;
  const double shown = axis == TLocalAxis::X ? v->X : v->Y;
  double value = shown;
  if (!AskFloat(ui, AxisName(axis), TDialogPlace::AtMouse(), value) || value == shown) return false;
  if (target == TMoveTarget::Point)
    return axis == TLocalAxis::X ? MoveVertexToLocal(street, value, v->Y) : MoveVertexToLocal(street, v->X, value);
  const double d = value - shown;
  return axis == TLocalAxis::X ? MoveSelectionLocal(street, d, 0) : MoveSelectionLocal(street, 0, d);
}

bool ArrangeSelectionAsked(TStreetStructure& street, IInputDialogs& ui, TLocalAxis axis) {
  const TContourCoords* coords = ContourCoordsOf(street);
  if (!coords || street.Selection.Count() == 0) return false;
  const TAbstractItem* item = street.Selection.Items(0);
  if (!item || item->Points.Empty()) return false;
  const int sel = item->Points.SelectedIndex;
  const int ref = sel >= 0 && sel < item->Points.Count() ? sel : 0;
  const TLocalPoint l = coords->PlanToLocal(item->Points.GetPoint(ref));
  double value = axis == TLocalAxis::X ? l.X : l.Y;
  if (!AskFloat(ui, std::string("Выровнять по ") + AxisName(axis), TDialogPlace::AtMouse(), value)) return false;
  return ArrangeSelection(street, axis, value);
}

}  // namespace ulitsa
