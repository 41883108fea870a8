#pragma once
// A small street for the points editor's tests, laid out around an origin:
//
//   line    L0(0,10) - L1(10,10.5) - L2(20,10) - L3(30,10.5)          (a design line, unshared)
//   walk1   A(0,0) B(10,0) C(10,5) D(0,5)                             (a sidewalk)
//   walk2   B E(20,0) F(20,5) C: shares B-C with walk1, as its closing edge
//   curb    A B E along the front of both sidewalks
//   manhole at D, the corner of walk1
#include <initializer_list>

#include "model/StreetStructure.h"

namespace ulitsa::testing {

inline TAbstractItem* MakeItem(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts, const TXYZ& o = {}) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p + o);
  return it;
}

// Appends `from`'s point at `index` to the item's contour (the two then share it).
inline void AppendShared(TAbstractItem* it, const TAbstractItem* from, int index) {
  it->Points.InsertPoint(it->Points.Count(), from->Points.Record(index));
}

struct TEditStreet {
  static constexpr int kSidewalk = TagOf(TKind::Trotuar), kCurb = TagOf(TKind::Bort), kLine = TagOf(TKind::DesignLine),
                       kManhole = TagOf(TKind::Kolod);

  explicit TEditStreet(TStreetStructure& s, const TXYZ& origin = {}) : Street(s), O(origin) {
    Line = MakeItem(s, kLine, {{0, 10, 0}, {10, 10.5, 0}, {20, 10, 0}, {30, 10.5, 0}}, O);
    Walk1 = MakeItem(s, kSidewalk, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}, O);
    Walk2 = s.ItemList(kSidewalk).AddNew();
    AppendShared(Walk2, Walk1, 1);
    Walk2->Points.InsertNewPoint(1, TXYZ{20, 0, 0} + O);
    Walk2->Points.InsertNewPoint(2, TXYZ{20, 5, 0} + O);
    AppendShared(Walk2, Walk1, 2);
    Curb = s.ItemList(kCurb).AddNew();
    AppendShared(Curb, Walk1, 0);
    AppendShared(Curb, Walk1, 1);
    AppendShared(Curb, Walk2, 1);
    Manhole = s.ItemList(kManhole).AddNew();
    AppendShared(Manhole, Walk1, 3);
    s.Modified = false;
  }
  TXYZ At(double x, double y) const { return TXYZ{x, y, 0} + O; }
  TPointRecord* B() const { return Walk1->Points.Record(1); }
  TPointRecord* C() const { return Walk1->Points.Record(2); }
  TPointRecord* D() const { return Walk1->Points.Record(3); }
  void Select(std::initializer_list<TAbstractItem*> items) {
    Street.Selection.Clear();
    for (TAbstractItem* it : items) Street.Selection.AddItem(it);
  }

  TStreetStructure& Street;
  TXYZ O;
  TAbstractItem *Line, *Walk1, *Walk2, *Curb, *Manhole;
};

}  // namespace ulitsa::testing
