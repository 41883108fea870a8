/*
 * Measures where an item lies against its reference axis, the curb axes and the areas containing
 * it, and turns the results into cell texts. Missing measurements stay empty optionals until
 * NumberCell makes them empty cells, so they cannot pass for a measured zero. LocateOnLine
 * supplies a signed offset, whose sign picks the side and whose magnitude is the distance.
 */
#include "reports/ReportColumns.h"

#include <cmath>

#include "base/Numbers.h"
#include "items/AxisItems.h"
#include "model/HostAreas.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa {

std::string NumberCell(double v, int width, int decimals) { return FormatFixedWidth(v, width, decimals); }

std::string NumberCell(const std::optional<double>& v, int width, int decimals) {
  return v ? NumberCell(*v, width, decimals) : std::string();
}

std::string AxisCell(const TAbstractItem& item) { return item.ReferenceAxisName(); }

std::vector<std::string> ExtentCells(const TAxisColumns& columns) {
  return {columns.Side, columns.StartText(), columns.EndText()};
}

TPointColumns PointColumns(TAbstractItem& item, int pointIndex, const std::string& sideWithoutAxis) {
  TPointColumns out;
  // Set before the checks, so each early return keeps this text beside empty numbers.
  out.Side = sideWithoutAxis;
  TAbstractItem* axis = item.ReferenceAxis();
  if (!axis || pointIndex < 0 || pointIndex >= item.Points.Count()) return out;
  const auto at = LocateOnLine(*axis, item.Points.GetPoint(pointIndex));
  if (!at) return out;
  // An offset of -2.5 gives the right side's name and a distance of 2.5.
  out.Side = AxisSideName(*axis, at->Offset > 0 ? TAxisSide::Left : TAxisSide::Right);
  out.Chainage = at->Chainage;
  out.Offset = std::fabs(at->Offset);
  return out;
}

std::optional<double> DistanceFromCurbAxes(TStreetStructure& street, TAbstractItem& item) {
  if (item.Points.Empty()) return std::nullopt;
  const TXYZ p = item.Points.GetPoint(0);
  std::optional<double> best;
  for (TAbstractItem* it : street.ItemList(TAxisItem::kTag).All()) {
    const TAxisItem* axis = AsAxis(it);
    if (!axis || !axis->HasTechFlag(kCurbAxisFlag)) continue;
    const auto at = LocateOnLine(*it, p);
    if (!at) continue;
    // Within the drawn polyline: a parameter runs from 0 to its last point's index.
    const double last = static_cast<double>(it->Points.Polyline.size()) - 1;
    // With four vertices last is 3, so a parameter of 2.4 counts and 3.2 does not. Converting the
    // size to double before subtracting makes an empty polyline give -1, which no parameter
    // passes.
    if (!(at->T > 0 && at->T <= last)) continue;
    const double d = std::fabs(at->Offset);
    if (!best || d < *best) best = d;
  }
  return best;
}

std::string HostAreaCell(TAbstractItem& item) {
  const TAbstractItem* area = item.HostArea();
  return area ? area->KindName() : std::string();
}

std::string HostAreaCell(const THostAreaIndex& hosts, const TAbstractItem& item) {
  const TAbstractItem* area = hosts.HostArea(item);
  return area ? area->KindName() : std::string();
}

std::string NoteCell(const TAbstractItem& item) { return item.FullComment(); }

}  // namespace ulitsa
