// Linear referencing of items against their axes.
#include "items/AxisReferencing.h"

#include <algorithm>

#include "base/Numbers.h"
#include "items/AxisItems.h"

namespace ulitsa {

std::optional<TPointList::TLocation> LocateOnLine(TAbstractItem& line, const TXYZ& p) {
  line.Points.UpdatePolyline();
  if (line.Points.Polyline.size() < 2) return std::nullopt;
  return line.Points.LocatePoint(p);
}

namespace {
std::string ChainageText(const std::optional<double>& s) { return s ? FormatFixedWidth(*s, 5, 1) : std::string(); }
}  // namespace

std::string TAxisColumns::StartText() const { return ChainageText(Start); }
std::string TAxisColumns::EndText() const { return ChainageText(End); }

TAxisColumns AxisColumns(TAbstractItem& item) {
  TAxisColumns out;
  TAbstractItem* axis = item.ReferenceAxis();
  if (!axis) {
    out.Axis = "nil";
    return out;
  }
  out.Axis = axis->Comment();
  bool left = false, right = false;
  for (int i = 0; i < item.Points.Count(); ++i) {
    const auto at = LocateOnLine(*axis, item.Points.GetPoint(i));
    if (!at) continue;
    (at->Offset >= 0 ? left : right) = true;
    out.Start = std::min(out.Start.value_or(at->Chainage), at->Chainage);
    out.End = std::max(out.End.value_or(at->Chainage), at->Chainage);
  }
  if (!left && !right) return out;
  const TAxisItem* named = AsAxis(axis);
  if (left && right) out.Side = named ? named->CenterName() : "ось";
  else if (left) out.Side = named ? named->LeftName() : "нечет.";
  else out.Side = named ? named->RightName() : "чет.";
  return out;
}

}  // namespace ulitsa
