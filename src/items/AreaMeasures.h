#pragma once
// Measures of area objects along their axes: the side of the reference axis, start and end along it, and
// the length and the widths at both ends along the measuring axis, which is the axis linked to the area or
// else the one "PasspSq" axis that crosses the contour at exactly two edges.
#include <optional>
#include <string>

#include "model/AbstractItem.h"

namespace ulitsa {

// The technical flag of the axes that measure area objects.
inline constexpr char kMeasuringAxisFlag[] = "PasspSq";

// The kinds whose measures are shown and reported: separating strips, roadway, sidewalks, lawns, shoulders,
// design figures, calc areas, area defects (buildings and islands are not measured).
bool IsMeasuredAreaTag(int tag);

// The linked measuring axis; without a link, the one axis flagged "PasspSq" whose line crosses exactly two
// contour edges (none when no axis or more than one qualifies).
TAbstractItem* MeasuringAxis(TPolygonItem& item);

// How many contour edges (vertex i to vertex i+1, the last edge closing the contour) the line crosses, at
// its first point too. A crossing at a vertex belongs to the edge that starts there, so that it counts once.
int CrossingEdgeCount(TPolygonItem& item, TAbstractItem& line);

struct TAxisCrossings {
  bool Success = false;
  TAbstractItem* Axis = nullptr;  // the measuring axis
  int Count = 0;                  // edges crossing it
  // Parameters on the measuring axis of the first and the last crossing along the reference axis.
  std::optional<double> Start, Finish;
  int StartEdge = -1, FinishEdge = -1;
};
// The crossings of the contour with MeasuringAxis(item): success with exactly two crossing edges and a
// reference axis, start and finish ordered along the reference axis.
TAxisCrossings AxisCrossings(TPolygonItem& item);

struct TAreaMeasures {
  bool Success = false;
  // Chainages along the reference axis; none without one.
  std::optional<double> Start, Finish;
  // The reference axis's left, right or centre name; none without an axis.
  std::optional<std::string> Side;
  double Area = 0;
  // Along the measuring axis; none unless it crosses the contour twice.
  std::optional<double> WidthStart, WidthFinish, Length;

  // The texts of the cells and report columns: "???" for a side and " -1.0" for a number not measured;
  // numbers "%5.1f".
  std::string SideText() const { return Side.value_or("???"); }
  static std::string NumberText(const std::optional<double>& v);
  std::string AreaText() const { return NumberText(Area); }
};

// Side and extent from the vertices located on the reference axis (a vertex on the axis counts as right),
// length and end widths from the crossings with the measuring axis; ends that narrow to a spike of less
// than 30 degrees along the measuring axis have width 0 and the length runs to their tip.
TAreaMeasures AreaMeasures(TPolygonItem& item);

}  // namespace ulitsa
