/*
 * Checks the generated demo street as a data model: which kinds of objects it holds, where its
 * points lie, how neighbours share them, what measures and groups come out, and whether it saves
 * and loads unchanged. The fixture tests read one street built once for the suite, while the plain
 * tests build their own with chosen sizes and seeds. Sharing is judged by the identity of point
 * records, through the owner lists that lead from a point to the contours using it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "demo/DemoStreet.h"
#include "items/AreaItems.h"
#include "items/AreaMeasures.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"

using namespace ulitsa;

namespace {

// Some contour of the kind holds records a and b as neighbours (either order, closing edge included).
bool NeighboursIn(const TPointRecord* a, const TPointRecord* b, int tag) {
  // Starting from a's owners limits the search to contours that contain a. Records are compared by
  // address, so two separate records at equal coordinates don't count as shared.
  for (const TPointList* c : a->Owners) {
    if (c->Item()->KindTag() != tag) continue;
    const int n = c->Count();
    for (int i = 0; i < n; ++i) {
      // With 4 points, i = 3 gives next = 0, the closing edge. It exists only on a closed contour;
      // an open line ends the search there.
      const int next = (i + 1) % n;
      if (next == 0 && !c->Item()->IsClosed()) break;
      if ((c->Record(i) == a && c->Record(next) == b) || (c->Record(i) == b && c->Record(next) == a)) return true;
    }
  }
  return false;
}

// One street serves all tests of the suite, so they must leave it unchanged; a test that needs to
// alter it works on a copy.
class DemoStreetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Street = new TStreetStructure;
    MakeDemoStreet(*Street);
  }
  static void TearDownTestSuite() {
    delete Street;
    Street = nullptr;
  }
  static TStreetStructure* Street;
};
TStreetStructure* DemoStreetTest::Street = nullptr;

}  // namespace

TEST_F(DemoStreetTest, HoldsEveryKindItClaimsWithUsableContours) {
  // Dividing strip, roadway, sidewalk, lawn, house, curb, fence, marking line, tram line, trees, label, sign,
  // curve, manhole, grate, stop, calc area, axis, arrows, island, stop zigzag, zebra, plan sheets, lamp posts and
  // trees, a hedge, a paved square.
  const TTagSet claimed =
      TTagSet::Of({TKind::RazdPol,    TKind::RoadWay,  TKind::Trotuar,    TKind::Gazon,       TKind::House,
                   TKind::Bort,       TKind::RoadWall, TKind::LineRazmet, TKind::TramWay,     TKind::DesignBlock,
                   TKind::TextLabel,  TKind::Znak,     TKind::ArcCoords,  TKind::Kolod,       TKind::Reshet,
                   TKind::Stop,       TKind::CalcArea, TKind::Axis,       TKind::ArrowRazmet, TKind::Ostrovok,
                   TKind::RazmetStop, TKind::Zebra,    TKind::PlanDefine, TKind::DesignLine,  TKind::DesignFigure});
  // Dimension lines, reference points, radius and slope measures, defects.
  const TTagSet measures = TTagSet::Of(
      {TKind::Razmer, TKind::Ruler, TKind::RadiusMeasure, TKind::SlopeMeasure, TKind::LnDefect, TKind::SqDefect});
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TItemList& list = Street->ItemList(tag);
    // Checks both ways: a listed kind must be present and an unlisted one absent. A kind newly
    // added to the demo street fails here until it joins one of the two sets.
    EXPECT_EQ(!list.Empty(), claimed.Has(tag) || measures.Has(tag)) << KindByTag(tag).Name;
    for (const TAbstractItem* it : list.All()) {
      EXPECT_GE(it->Points.Count(), it->MinPointCount()) << it->KindName() << " " << it->Id;
      EXPECT_LE(it->Points.Count(), it->MaxPointCount()) << it->KindName() << " " << it->Id;
    }
  }
  for (TKind kind : {TKind::Znak, TKind::Reshet, TKind::Stop, TKind::TextLabel}) {
    const TAbstractItem* first = Street->ItemList(kind).Items(0);
    EXPECT_EQ(first->Points.Count(), kind == TKind::Znak ? 3 : 2) << KindTraits(kind).Name;
  }
  // Stops the test when there is no axis, since the next lines dereference it.
  ASSERT_NE(Street->MainAxis(), nullptr);
  EXPECT_EQ(Street->MainAxis()->KindTag(), TagOf(TKind::Axis));
  EXPECT_EQ(Street->MainAxis()->Comment(), "Основная ось");
  EXPECT_EQ(Street->StreetName, "проспект Мира");
  EXPECT_FALSE(Street->StreetStart.empty());
  EXPECT_FALSE(Street->StreetFinish.empty());
  for (int tag = 0; tag < kKindCount; ++tag) {
    // Kinds without objects are left out, as they have no area to be positive.
    if (KindByTag(tag).Closed && !Street->ItemList(tag).Empty()) {
      EXPECT_GT(Street->KindArea(tag), 0) << tag;
    }
  }
}

TEST_F(DemoStreetTest, LiesAtSurveyCoordinatesWithEveryPointInUse) {
  ASSERT_GT(Street->PointStore.Count(), 0);
  for (const TPointRecord* r : Street->PointStore.All()) {
    // Both coordinates must lie between 100,000 and 10,000,000, so a street left around the origin
    // would fail.
    EXPECT_TRUE(r->P.X > 1e5 && r->P.X < 1e7 && r->P.Y > 1e5 && r->P.Y < 1e7) << r->Id;
    EXPECT_EQ(r->P.Z, 0);
    // A point without owners would be a leftover of the generator that no object uses.
    EXPECT_FALSE(r->Owners.empty()) << "point " << r->Id << " belongs to nothing";
  }
}

TEST_F(DemoStreetTest, TouchingObjectsShareTheirPoints) {
  // Every curb runs along a sidewalk's edge and, on its other side, a roadway's (the street curbs) or a
  // lawn's (the garden curbs); both sorts are there.
  int streetCurbs = 0, gardenCurbs = 0;
  for (const TAbstractItem* curb : Street->ItemList(TKind::Bort).All()) {
    // The first edge decides the sort of the whole curb, and each later edge must then have the
    // same kind of neighbour. A curb that passed from a roadway to a lawn halfway would fail.
    const bool road = NeighboursIn(curb->Points.Record(0), curb->Points.Record(1), TRoadWayItem::kTag);
    (road ? streetCurbs : gardenCurbs)++;
    // A curb is walked as an open line: 5 points give 4 edges, with no closing one.
    for (int i = 0; i + 1 < curb->Points.Count(); ++i) {
      const TPointRecord *a = curb->Points.Record(i), *b = curb->Points.Record(i + 1);
      EXPECT_TRUE(NeighboursIn(a, b, TTrotuarItem::kTag)) << "curb " << curb->Id;
      EXPECT_TRUE(NeighboursIn(a, b, road ? TRoadWayItem::kTag : TGazonItem::kTag)) << "curb " << curb->Id;
    }
  }
  EXPECT_GT(streetCurbs, 0);
  EXPECT_GT(gardenCurbs, 0);
  // Every lawn shares an edge with a sidewalk.
  for (const TAbstractItem* lawn : Street->ItemList(TKind::Gazon).All()) {
    bool shared = false;
    // A lawn is closed, so the index wraps and the edge from last point to first is tried too. One
    // shared edge is enough and ends the loop.
    const TPointList& c = lawn->Points;
    for (int i = 0; i < c.Count() && !shared; ++i)
      shared = NeighboursIn(c.Record(i), c.Record((i + 1) % c.Count()), TTrotuarItem::kTag);
    EXPECT_TRUE(shared) << "lawn " << lawn->Id;
  }
  // A lawn edge follows each curve: the curve's neighbouring points are neighbours on a lawn.
  for (const TAbstractItem* curve : Street->ItemList(TKind::ArcCoords).All())
    for (int i = 0; i + 1 < curve->Points.Count(); ++i)
      EXPECT_TRUE(NeighboursIn(curve->Points.Record(i), curve->Points.Record(i + 1), TGazonItem::kTag))
          << "curve " << curve->Id;
  // Touching objects hold one record, never two equal ones: joining equal points finds nothing to join.
  TStreetStructure copy;
  // Joining points may change a street, so it is tried on a copy made through save and load,
  // leaving the suite's street alone. The bytes stay in a named variable while the stream reads
  // them.
  auto bytes = Street->SaveToBytes();
  TReadStream in(bytes.data(), bytes.size());
  copy.LoadFromStream(in);
  EXPECT_EQ(copy.MergeEqualPoints(), 0);
  // Equal counts show that the copy lost no object, so the zero above was not reached on a partly
  // loaded street.
  EXPECT_EQ(copy.ItemCount(), Street->ItemCount());
}

TEST_F(DemoStreetTest, AreasCarryTheirOwnFieldsAndMeasures) {
  for (const TAbstractItem* it : Street->ItemList(TKind::RoadWay).All()) {
    const auto* road = dynamic_cast<const TRoadWayItem*>(it);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->Material, "Асфальтобетон");
    EXPECT_EQ(road->PasspCategory, "III");
  }
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the address begins with the street's name.
  for (const TAbstractItem* it : Street->ItemList(TKind::House).All())
    EXPECT_EQ(dynamic_cast<const THouseItem*>(it)->Address.rfind("проспект Мира, ", 0), 0u);
  // The main axis measures the dividing strips: one section long each.
  for (TAbstractItem* it : Street->ItemList(TKind::RazdPol).All()) {
    const TAreaMeasures m = AreaMeasures(*dynamic_cast<TPolygonItem*>(it));
    // Success is asserted first because the lines below dereference the length and the starting
    // width.
    ASSERT_TRUE(m.Success) << it->Id;
    EXPECT_NEAR(*m.Length, kDemoSectionLength, 0.5);
    EXPECT_NEAR(*m.WidthStart, 3, 0.01);
  }
  // Every sidewalk has its street curb; lawns by a garden curb have theirs.
  double lawnCurbs = 0;
  for (TAbstractItem* it : Street->ItemList(TKind::Trotuar).All()) {
    auto* walk = dynamic_cast<TTrotuarItem*>(it);
    // About one section is expected even where a garden curb runs along the same sidewalk, so a
    // second curb must not add to the length.
    EXPECT_NEAR(walk->CurbLength(), kDemoSectionLength, 1) << walk->Id;
  }
  for (TAbstractItem* it : Street->ItemList(TKind::Gazon).All())
    lawnCurbs += dynamic_cast<TGazonItem*>(it)->CurbLength();
  EXPECT_GT(lawnCurbs, 0);
}

TEST_F(DemoStreetTest, TreesFormAGroupThatIsOn) {
  // The whole table is compared, so the trees' group must be the only one, and switched on.
  EXPECT_EQ(Street->GroupTable, std::vector<std::string>{"Деревья=ON"});
  std::vector<TAbstractItem*> trees;
  for (TAbstractItem* it : Street->ItemList(TKind::DesignBlock).All())
    if (static_cast<TDesignBlockItem*>(it)->StyleName == "Дерево") trees.push_back(it);
  // Without this check the loop below would pass on an empty list.
  ASSERT_GE(trees.size(), 2u);
  for (const TAbstractItem* it : trees) {
    EXPECT_EQ(it->GroupName(), "Деревья");
    EXPECT_TRUE(it->Active);
  }
  int commented = 0;
  // Each non-empty comment adds 1, over objects of all kinds together.
  for (int tag = 0; tag < kKindCount; ++tag)
    for (const TAbstractItem* it : Street->ItemList(tag).All()) commented += !it->Comment().empty();
  EXPECT_GE(commented, 3);
}

TEST(DemoStreet, SizeFollowsThePointCountAndTheSameArgumentsGiveTheSameFile) {
  for (int n : {2000, 30000}) {
    TStreetStructure a, b;
    MakeDemoStreet(a, n);
    MakeDemoStreet(b, n);
    // The size may miss the request by 5 percent: 1900 to 2100 points for 2000, and 28500 to 31500
    // for 30000.
    EXPECT_NEAR(a.PointStore.Count(), n, n * 0.05) << n;
    // Equal bytes from two separate builds mean that nothing in the file depends on the clock or
    // on memory addresses.
    EXPECT_EQ(a.SaveToBytes(), b.SaveToBytes()) << n;
  }
  TStreetStructure tiny, other;
  // A request for a single point is far too small for a street, yet a roadway must still come out.
  MakeDemoStreet(tiny, 1);
  EXPECT_GT(tiny.ItemList(TKind::RoadWay).Count(), 0) << "at least one section";
  // Same size as the street below, so only the seed can account for the difference in bytes.
  MakeDemoStreet(other, 2000, 7);
  TStreetStructure first;
  MakeDemoStreet(first, 2000);
  EXPECT_NE(other.SaveToBytes(), first.SaveToBytes()) << "the seed varies the details";
}

TEST(DemoStreet, FileReadsBackToTheSameBytes) {
  TStreetStructure street;
  MakeDemoStreet(street, 5000);
  const auto bytes = street.SaveToBytes();
  TStreetStructure back;
  TReadStream in(bytes.data(), bytes.size());
  back.LoadFromStream(in);
  // The counts come before the byte comparison because they tell more about what was lost if
  // loading goes wrong.
  EXPECT_EQ(back.PointStore.Count(), street.PointStore.Count());
  EXPECT_EQ(back.ItemCount(), street.ItemCount());
  // The main axis must be found again after loading, not only its object kept.
  ASSERT_NE(back.MainAxis(), nullptr);
  EXPECT_EQ(back.MainAxis()->Comment(), "Основная ось");
  // Saving the loaded street again covers whatever is written to the file, including fields that
  // no check above names.
  EXPECT_EQ(back.SaveToBytes(), bytes);
}
