#pragma once
// Small streets for the report tests, built point by point.
#include <initializer_list>
#include <string>

#include "items/AxisItems.h"
#include "items/LinearItems.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa::testing {

inline TAbstractItem* MakeItem(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

// An item on points that other items already have (shared points), by their records.
inline TAbstractItem* MakeItemOn(TStreetStructure& s, int tag, std::initializer_list<TPointRecord*> recs) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (TPointRecord* r : recs) it->Points.InsertPoint(it->Points.Count(), r);
  return it;
}

inline TAxisItem& MakeAxis(TStreetStructure& s, std::initializer_list<TXYZ> pts, const std::string& name) {
  TAxisItem* a = AsAxis(MakeItem(s, TAxisItem::kTag, pts));
  a->SetComment(name);
  return *a;
}

inline TBortItem& MakeCurb(TStreetStructure& s, std::initializer_list<TXYZ> pts) {
  return *dynamic_cast<TBortItem*>(MakeItem(s, TBortItem::kTag, pts));
}

}  // namespace ulitsa::testing
