/*
 * Reads and edits the street's points in the local coordinates of the contour system that the
 * street holds. An edit turns points into local coordinates where needed, changes them there and
 * takes them back to plan places; MovePoints then applies these within one undo step. The
 * functions that ask the user for a number end in the same edits. Without a system, or without a
 * point to work on, they change nothing and answer false.
 */
#include "plan/ContourCoords.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/Numbers.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

namespace {

const char* AxisName(TLocalAxis axis) { return axis == TLocalAxis::X ? "X" : "Y"; }

}  // namespace

// ---- the street's system ----

TContourCoords* ContourCoordsOf(const TStreetStructure& street) { return street.ContourCoords.get(); }

// Replaces the system the street had, so a pointer got earlier from ContourCoordsOf must not be
// used after this call.
TContourCoords& SetContourCoords(TStreetStructure& street, const TXYZArray& points) {
  street.ContourCoords.reset(new TContourCoords(points));
  return *street.ContourCoords;
}

std::optional<TSelectedVertex> SelectedVertex(const TConnectedItems& selection) {
  if (selection.Count() == 0) return std::nullopt;
  TAbstractItem* item = selection.Items(0);
  if (!item) return std::nullopt;
  const int i = item->Points.SelectedIndex;
  // The index is checked against the contour as it is now: with 4 points, both -1 and 4 mean that
  // no vertex is selected.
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
      // The first point sets both ends, so no starting value can leak into the result. X values 3,
      // -1, 5 give 3..3, then -1..3, then -1..5; a selection without points stays nullopt.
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
  // Not owned: a slot holds only as long as the item lives and its contour keeps the order of its
  // points.
  TPointList* Contour;
  int Index;
};

// Every distinct point of the selected items once, with the first contour that holds it.
std::vector<TPointSlot> DistinctSelectionPoints(const TConnectedItems& selection) {
  std::vector<TPointSlot> out;
  // Keyed by the record, not by its coordinates: a point shared by two contours is listed once,
  // while two separate points at the same place are both listed.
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
  // A place that is not finite counts as no move, so that point stays while the others still go.
  // The present position is read afresh at each call.
  const auto moves = [&](size_t k) {
    const TXYZ& old = slots[k].Contour->GetPoint(slots[k].Index);
    return FiniteXY(places[k]) && !SameXY(places[k], old);
  };
  // Looked for before the step is opened, so that a command that moves nothing opens no step at
  // all.
  size_t first = 0;
  while (first < slots.size() && !moves(first)) ++first;
  if (first == slots.size()) return false;
  // Must be open before the first SetPoint, for the history to note the old positions; it ends
  // when the function returns, so all the points are undone together.
  TUndoStep step(street, stepName);
  for (size_t k = first; k < slots.size(); ++k) {
    if (!moves(k)) continue;
    // Taken from the point itself, since the place's own Z is not used.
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
  // Runs parallel to slots: MovePoints reads places[k] for slots[k], so each slot adds exactly one
  // place.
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
    // Just the chosen coordinate is replaced: for axis X and value 5, a point at local (2, 7) goes
    // to (5, 7).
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
  // A cancelled dialog and an unchanged number both end here, before any edit.
  if (!AskFloat(ui, AxisName(axis), TDialogPlace::AtMouse(), value) || value == shown) return false;
  if (target == TMoveTarget::Point)
    return axis == TLocalAxis::X ? MoveVertexToLocal(street, value, v->Y) : MoveVertexToLocal(street, v->X, value);
  // The whole selection is shifted by the difference, not set to the number: 12 changed to 15
  // gives 3, so another point at 20 goes to 23.
  const double d = value - shown;
  return axis == TLocalAxis::X ? MoveSelectionLocal(street, d, 0) : MoveSelectionLocal(street, 0, d);
}

bool ArrangeSelectionAsked(TStreetStructure& street, IInputDialogs& ui, TLocalAxis axis) {
  const TContourCoords* coords = ContourCoordsOf(street);
  if (!coords || street.Selection.Count() == 0) return false;
  const TAbstractItem* item = street.Selection.Items(0);
  if (!item || item->Points.Empty()) return false;
  const int sel = item->Points.SelectedIndex;
  // Without a valid selected vertex the first point supplies the number offered; the Empty test
  // above ensures there is one.
  const int ref = sel >= 0 && sel < item->Points.Count() ? sel : 0;
  const TLocalPoint l = coords->PlanToLocal(item->Points.GetPoint(ref));
  double value = axis == TLocalAxis::X ? l.X : l.Y;
  // Accepting the offered number unchanged still goes on, unlike in EditLocalCoordinate, as other
  // selected points may lie elsewhere and have to be brought to it.
  if (!AskFloat(ui, std::string("Выровнять по ") + AxisName(axis), TDialogPlace::AtMouse(), value)) return false;
  return ArrangeSelection(street, axis, value);
}

}  // namespace ulitsa
