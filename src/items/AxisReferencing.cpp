// Linear referencing of items against their axes.
#include "items/AxisReferencing.h"

#include <algorithm>

#include "base/Numbers.h"
#include "items/AxisItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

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

std::string AxisSideName(const TAbstractItem& axis, TAxisSide side) {
  const auto* named = dynamic_cast<const TAxisItem*>(&axis);
  switch (side) {
    case TAxisSide::Left: return named ? named->LeftName() : "нечет.";
    case TAxisSide::Right: return named ? named->RightName() : "чет.";
    case TAxisSide::Center: break;
  }
  return named ? named->CenterName() : "ось";
}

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
  if (left || right)
    out.Side = AxisSideName(*axis, left && right ? TAxisSide::Center : left ? TAxisSide::Left : TAxisSide::Right);
  return out;
}

std::vector<TAbstractItem*> ItemsReferencing(TStreetStructure& street, const TAbstractItem& axis) {
  std::vector<TAbstractItem*> out;
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : street.ItemList(tag).All())
      if (it->ReferenceAxis() == &axis) out.push_back(it);
  return out;
}

TAbstractItem* PickAxis(TStreetStructure& street, const TXYZ& p, double limit) {
  return street.NearestItem(p, TTagSet::Of({TAxisItem::kTag}), nullptr, limit);
}

void SetReferenceAxes(const std::vector<TAbstractItem*>& items, TAbstractItem* axis) {
  for (TAbstractItem* it : items) it->SetReferenceAxis(axis);
}

namespace {
// The first area of a polygon kind (tag order, list order) whose fill holds p.
TAbstractItem* AreaAt(TStreetStructure& street, const TXYZ& p) {
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : street.ItemList(tag).All()) {
      if (!dynamic_cast<TPolygonItem*>(it)) break;  // one kind, one class
      if (auto d = it->DistanceTo(p); d && *d == 0) return it;
    }
  return nullptr;
}
}  // namespace

int AssignReferenceAxesByAreas(TStreetStructure& street) {
  int assigned = 0;
  for (TKind kind : kAxisByAreaKinds)
    for (TAbstractItem* it : street.ItemList(kind).All()) {
      if (it->ReferenceAxis()) continue;
      std::vector<TAbstractItem*> axes;
      for (int i = 0; i < it->Points.Count(); ++i) {
        TAbstractItem* area = AreaAt(street, it->Points.GetPoint(i));
        if (!area) {
          axes.clear();
          break;
        }
        TAbstractItem* axis = area->ReferenceAxis();
        if (axis && std::find(axes.begin(), axes.end(), axis) == axes.end()) axes.push_back(axis);
      }
      if (axes.size() == 1) {
        it->SetReferenceAxis(axes[0]);
        ++assigned;
      }
      it->Points.MarkChanged(true);
    }
  return assigned;
}

}  // namespace ulitsa
