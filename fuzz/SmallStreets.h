#pragma once
// Small streets made by the program's own model, for seeds and for targets that need a street to work on.
#include <algorithm>
#include <string>

#include "items/AllKinds.h"
#include "model/StreetStructure.h"

namespace ulitsa::fuzz {

// An item of the kind `tag` with the fewest points its kind allows (at most four, the corners of an 8 x 3
// box at height `y`).
inline TAbstractItem* AddSmallItem(TStreetStructure& s, int tag, double y) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  const TKindInfo& k = KindByTag(tag);
  const TXYZ corners[] = {{0, y, 0}, {8, y, 0}, {8, y + 3, 0}, {0, y + 3, 0}};
  int points = std::max(k.MinPointCount, k.Closed ? 4 : 2);
  if (k.MaxPointCount != kNoPointLimit) points = std::min(points, k.MaxPointCount);
  for (int i = 0; i < points && i < 4; ++i) it->Points.InsertNewPoint(i, corners[i]);
  it->SetComment(std::string("seed ") + k.Ident);
  return it;
}

// One item of every kind, each referring to the main axis, neighbours sharing a corner point.
inline void MakeEveryKindStreet(TStreetStructure& all) {
  all.StreetName = "Тверская";
  TAbstractItem* axis = AddSmallItem(all, TagOf(TKind::Axis), -10);
  all.SetMainAxis(axis);
  TAbstractItem* previous = nullptr;
  for (int tag = 0; tag < kKindCount; ++tag) {
    TAbstractItem* it = tag == TagOf(TKind::Axis) ? axis : AddSmallItem(all, tag, 4.0 * tag);
    if (it != axis) it->SetReferenceAxis(axis);
    // Neighbours share a corner point.
    if (previous && it->Points.Count() > 1 && previous->Points.Count() > 1)
      it->Points.InsertPoint(it->Points.Count(), previous->Points.Record(0));
    previous = it;
  }
}

}  // namespace ulitsa::fuzz
