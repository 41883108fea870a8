#pragma once
// Linear referencing: where a point lies relative to a line's drawn polyline, and the axis columns of the
// reports ("Ось", "Сторона", "Начало", "Конец") of every item against its reference axis.
#include <optional>
#include <string>
#include <vector>

#include "model/AbstractItem.h"

namespace ulitsa {

// The parameter, signed offset (positive on the left) and chainage of p on the item's drawn polyline (brought
// up to date first); nullopt when the polyline has fewer than two points.
std::optional<TPointList::TLocation> LocateOnLine(TAbstractItem& line, const TXYZ& p);

enum class TAxisSide { Left, Right, Center };
// The axis's name of a side: its left, right or centre name ("нечет.", "чет.", "ось" for a line that is no
// axis).
std::string AxisSideName(const TAbstractItem& axis, TAxisSide side);

struct TAxisColumns {
  std::string Axis;  // name (first note) of the reference axis, "nil" without one
  std::string Side;  // the axis's left, right or centre name; empty without an axis
  // The smallest and the largest chainage of the item's vertices; none without an axis (or a drawn one).
  std::optional<double> Start, End;
  // "%5.1f"; a chainage without a value is an empty cell.
  std::string StartText() const;
  std::string EndText() const;
};

// Locates every vertex of the item's contour (its own points) on its ReferenceAxis(): some offsets >= 0 and
// some < 0 give the centre name, all >= 0 the left name (a point on the axis counts as left), all < 0 the
// right name.
TAxisColumns AxisColumns(TAbstractItem& item);

// Every item of every kind whose ReferenceAxis() is the axis (with the main-axis fallback: for the main axis
// every item without a link of its own), in tag order then list order; the axis itself when it qualifies.
std::vector<TAbstractItem*> ItemsReferencing(TStreetStructure& street, const TAbstractItem& axis);

// The reference-axis pick: the nearest axis (axes only) within `limit` metres of p, or nullptr.
TAbstractItem* PickAxis(TStreetStructure& street, const TXYZ& p, double limit);
// Makes the axis (or none) the own reference axis of every item (each is marked changed).
void SetReferenceAxes(const std::vector<TAbstractItem*>& items, TAbstractItem* axis);

// The kinds that take their reference axis from the areas: curbs, design lines, design blocks, manholes,
// grates and bus stops.
inline constexpr TKind kAxisByAreaKinds[] = {TKind::Bort,  TKind::DesignLine, TKind::DesignBlock,
                                             TKind::Kolod, TKind::Reshet,     TKind::Stop};

// "Ссылочные оси по площадям": every curb, design line, design block, manhole, grate and bus stop without
// a reference axis takes the one axis of the areas that hold its vertices (the first area of a polygon
// kind, in tag and list order, containing each vertex; an area without an axis adds none). When a vertex
// lies in no area, or the areas hold more than one axis or none, the item keeps no axis. Every item considered is
// marked changed. Returns the number of items that took an axis.
int AssignReferenceAxesByAreas(TStreetStructure& street);

}  // namespace ulitsa
