// Reference axes taken from the areas an item lies in.
#include "plan/StreetUtilities.h"

#include <gtest/gtest.h>

#include "model/AbstractItem.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

using namespace ulitsa;

namespace {

constexpr int kSidewalk = 3, kCurb = 7, kAxis = 30;

TAbstractItem* Make(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

TEST(ReferenceAxesFromAreas, TheOneAxisOfTheAreasAroundEveryPoint) {
  TStreetStructure s;
  TAbstractItem* axisA = Make(s, kAxis, {{0, -5, 0}, {100, -5, 0}});
  TAbstractItem* axisB = Make(s, kAxis, {{0, 50, 0}, {100, 50, 0}});
  TAbstractItem* areaA = Make(s, kSidewalk, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
  TAbstractItem* areaA2 = Make(s, kSidewalk, {{20, 0, 0}, {40, 0, 0}, {40, 10, 0}, {20, 10, 0}});
  TAbstractItem* areaB = Make(s, kSidewalk, {{40, 0, 0}, {60, 0, 0}, {60, 10, 0}, {40, 10, 0}});
  areaA->SetReferenceAxis(axisA);
  areaA2->SetReferenceAxis(axisA);
  areaB->SetReferenceAxis(axisB);

  TAbstractItem* inA = Make(s, kCurb, {{5, 5, 0}, {15, 5, 0}});
  TAbstractItem* acrossA = Make(s, kCurb, {{5, 5, 0}, {35, 5, 0}});     // two areas, one axis
  TAbstractItem* acrossAB = Make(s, kCurb, {{35, 5, 0}, {45, 5, 0}});   // two axes
  TAbstractItem* halfOut = Make(s, kCurb, {{55, 5, 0}, {55, 30, 0}});   // a point in no area
  TAbstractItem* own = Make(s, kCurb, {{6, 6, 0}, {7, 7, 0}});
  own->SetReferenceAxis(axisB);  // an axis of its own stays

  EXPECT_EQ(ReferenceAxesFromAreas(s), 2);
  EXPECT_EQ(inA->OwnReferenceAxis(), axisA);
  EXPECT_EQ(acrossA->OwnReferenceAxis(), axisA);
  EXPECT_EQ(acrossAB->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(halfOut->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(own->OwnReferenceAxis(), axisB);

  // With a main axis every item has a reference axis already: nothing changes.
  s.SetMainAxis(axisB);
  EXPECT_EQ(ReferenceAxesFromAreas(s), 0);
  EXPECT_EQ(acrossAB->OwnReferenceAxis(), nullptr);
}

}  // namespace
