/*
 * Gives items that lack a reference axis the one axis shared by the areas their points lie in.
 * Each point is looked up among the closed kinds, the axes found are gathered without duplicates,
 * and an item is linked only when that leaves exactly one axis and it is not null.
 */
#include "plan/StreetUtilities.h"

#include <algorithm>
#include <vector>

#include "model/AbstractItem.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// The first item of a closed kind, in tag order, that the point lies in.
TAbstractItem* AreaAt(TStreetStructure& street, const TXYZ& p) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    if (!KindByTag(tag).Closed) continue;
    for (TAbstractItem* area : street.ItemList(tag).All()) {
      const std::optional<double> d = area->DistanceTo(p);
      if (d && *d == 0) return area;
    }
  }
  return nullptr;
}

}  // namespace

int ReferenceAxesFromAreas(TStreetStructure& street) {
  int linked = 0;
  for (int tag : kAxisFromAreaKinds) {
    for (TAbstractItem* item : street.ItemList(tag).All()) {
      if (item->ReferenceAxis()) continue;
      std::vector<TAbstractItem*> axes;
      bool allInAreas = item->Points.Count() > 0;
      for (int i = 0; i < item->Points.Count() && allInAreas; ++i) {
        TAbstractItem* area = AreaAt(street, item->Points.GetPoint(i));
        if (!area) {
          allInAreas = false;
          break;
        }
        // An area without an axis adds a null entry, so areas naming {A, null} count as two and
        // leave the item unlinked.
        TAbstractItem* axis = area->ReferenceAxis();
        if (std::find(axes.begin(), axes.end(), axis) == axes.end()) axes.push_back(axis);
      }
      if (allInAreas && axes.size() == 1 && axes[0]) {
        item->SetReferenceAxis(axes[0]);
        ++linked;
      }
      item->Points.MarkChanged(true);
    }
  }
  return linked;
}

}  // namespace ulitsa
