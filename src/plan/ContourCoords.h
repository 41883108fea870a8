#pragma once
// The street's curvilinear coordinate system (geom/ContourCoords.h) and the commands on it. The commands
// work on the street's own system (TStreetStructure::ContourCoords) and run each as one undo step; a
// command that cannot run (no system, no selection, a cancelled dialog) changes nothing. Point moves go
// through the contours (SetPoint), so that every item sharing a moved point is redrawn; moved points keep
// their height.
#include <optional>
#include <string>
#include <vector>

#include "geom/ContourCoords.h"

namespace ulitsa {

class TStreetStructure;
class TConnectedItems;
class TAbstractItem;
class IInputDialogs;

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
