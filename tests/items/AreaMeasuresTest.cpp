// Area measures along the reference and the measuring axis, and the curbs along sidewalks and lawns.
#include <gtest/gtest.h>

#include "items/AreaItems.h"
#include "items/AreaMeasures.h"
#include "items/AreaTestSupport.h"
#include "items/AxisItems.h"
#include "items/LinearItems.h"
#include "model/StreetStructure.h"

using namespace ulitsa;
using ulitsa::testing::Make;

namespace {

TAxisItem* Axis(TStreetStructure& s, std::initializer_list<TXYZ> pts, const std::string& flags = "") {
  auto* a = Make<TAxisItem>(s, pts);
  a->TechFlags = flags;
  return a;
}

// Offsets and sizes in metres are exact to well below a millimetre.
constexpr double kTol = 1e-9;

void ExpectValue(const std::optional<double>& v, double expected, const char* what) {
  ASSERT_TRUE(v.has_value()) << what;
  EXPECT_NEAR(*v, expected, kTol) << what;
}

// The main axis runs along y = 20 (no flag); the measuring axis along y = 0. A trapezium lies across the
// measuring axis: 7 m wide at x = 10, 4 m wide at x = 50.
class AreaMeasuresTest : public ::testing::Test {
 protected:
  AreaMeasuresTest() {
    Main = Axis(S, {{0, 20, 0}, {100, 20, 0}});
    Main->SetComment("Основная ось");
    S.SetMainAxis(Main);
    Road = Make<TRoadWayItem>(S, {{10, -3, 0}, {50, -2, 0}, {50, 2, 0}, {10, 4, 0}});
  }
  TStreetStructure S;
  TAxisItem* Main = nullptr;
  TRoadWayItem* Road = nullptr;
};

}  // namespace

TEST_F(AreaMeasuresTest, TrapeziumAcrossAMeasuringAxisInEitherDirection) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "axis against the main axis" : "axis along the main axis");
    TAxisItem* m =
        reversed ? Axis(S, {{100, 0, 0}, {0, 0, 0}}, "техн; PASSPSQ") : Axis(S, {{0, 0, 0}, {100, 0, 0}}, "PasspSq");
    EXPECT_EQ(MeasuringAxis(*Road), m);
    const TAxisCrossings x = AxisCrossings(*Road);
    ASSERT_TRUE(x.Success);
    EXPECT_EQ(x.Count, 2);
    EXPECT_EQ(x.StartEdge, 3);  // the edge at x = 10 comes first along the main axis
    EXPECT_EQ(x.FinishEdge, 1);

    const TAreaMeasures a = AreaMeasures(*Road);
    EXPECT_TRUE(a.Success);
    EXPECT_EQ(a.SideText(), "чет.");  // wholly right of the main axis
    ExpectValue(a.Start, 10, "start");
    ExpectValue(a.Finish, 50, "finish");
    ExpectValue(a.Length, 40, "length");
    ExpectValue(a.WidthStart, 7, "width at start");
    ExpectValue(a.WidthFinish, 4, "width at finish");
    EXPECT_NEAR(a.Area, (7 + 4) / 2.0 * 40, 1e-9);
    EXPECT_EQ(TAreaMeasures::NumberText(a.Length), " 40.0");
    S.ItemList(TAxisItem::kTag).Delete(m);
  }
}

TEST_F(AreaMeasuresTest, SideNamesByOffsetsAndAVertexOnTheAxisCountsAsRight) {
  Main->SetLeftName("левая");
  auto* above = Make<TTrotuarItem>(S, {{10, 21, 0}, {20, 21, 0}, {20, 25, 0}, {10, 25, 0}});
  EXPECT_EQ(AreaMeasures(*above).SideText(), "левая");
  auto* touching = Make<TTrotuarItem>(S, {{10, 20, 0}, {20, 21, 0}, {20, 25, 0}, {10, 25, 0}});
  EXPECT_EQ(AreaMeasures(*touching).SideText(), "ось");
  auto* below = Make<TTrotuarItem>(S, {{10, 20, 0}, {20, 19, 0}, {20, 15, 0}, {10, 15, 0}});
  EXPECT_EQ(AreaMeasures(*below).SideText(), "чет.");
  // No measuring axis: side and extent only.
  const TAreaMeasures m = AreaMeasures(*below);
  EXPECT_FALSE(m.Success);
  ExpectValue(m.Start, 10, "start");
  ExpectValue(m.Finish, 20, "finish");
  EXPECT_FALSE(m.Length);
  EXPECT_EQ(TAreaMeasures::NumberText(m.WidthStart), " -1.0");
}

TEST_F(AreaMeasuresTest, TwoCandidateAxesMeasureNothingUntilOneIsLinked) {
  Axis(S, {{0, 0, 0}, {100, 0, 0}}, "PasspSq");
  TAxisItem* second = Axis(S, {{0, 1, 0}, {100, 1, 0}}, "PasspSq");
  EXPECT_EQ(MeasuringAxis(*Road), nullptr);
  TAreaMeasures a = AreaMeasures(*Road);
  EXPECT_FALSE(a.Success);
  EXPECT_EQ(a.SideText(), "чет.");
  ExpectValue(a.Start, 10, "start");
  EXPECT_FALSE(a.Length);
  EXPECT_FALSE(a.WidthStart);

  Road->SetMeasuringAxis(second);
  EXPECT_EQ(MeasuringAxis(*Road), second);
  a = AreaMeasures(*Road);
  EXPECT_TRUE(a.Success);
  ExpectValue(a.Length, 40, "length");
  ExpectValue(a.WidthStart, 7, "width at start");
}

TEST_F(AreaMeasuresTest, AxesThatAreNoCandidates) {
  // Crossing the contour four times: in at the left, out and in again through the bottom, out at the right;
  // three edges are crossed.
  Axis(S, {{0, 0, 0}, {30, 0, 0}, {30, -10, 0}, {40, -10, 0}, {40, 0, 0}, {100, 0, 0}}, "PasspSq");
  // Without the flag.
  Axis(S, {{0, 1, 0}, {100, 1, 0}});
  EXPECT_EQ(CrossingEdgeCount(*Road, *S.ItemList(TAxisItem::kTag).Items(1)), 3);
  EXPECT_EQ(MeasuringAxis(*Road), nullptr);
  EXPECT_FALSE(AreaMeasures(*Road).Length);
}

TEST_F(AreaMeasuresTest, LensWithTwoTipsRunsTipToTipWithZeroWidths) {
  auto* lens = Make<TRazdPolItem>(
      S, {{0, 0, 0}, {10, 1, 0}, {20, 1.5, 0}, {30, 1, 0}, {40, 0, 0}, {30, -1, 0}, {20, -1.5, 0}, {10, -1, 0}});
  for (double y : {0.1, 0.0}) {  // beside the tips, and through them
    SCOPED_TRACE(y);
    TAxisItem* m = Axis(S, {{-10, y, 0}, {50, y, 0}}, "PasspSq");
    ASSERT_EQ(CrossingEdgeCount(*lens, *m), 2) << "a crossing at a vertex counts once";
    const TAreaMeasures a = AreaMeasures(*lens);
    EXPECT_TRUE(a.Success);
    ExpectValue(a.Length, 40, "length");
    ExpectValue(a.WidthStart, 0, "width at start");
    ExpectValue(a.WidthFinish, 0, "width at finish");
    ExpectValue(a.Start, 0, "start");
    ExpectValue(a.Finish, 40, "finish");
    S.ItemList(TAxisItem::kTag).Delete(m);
  }
}

TEST_F(AreaMeasuresTest, AreaBeginningWhereItsAxisBegins) {
  Axis(S, {{10, 0, 0}, {100, 0, 0}}, "PasspSq");  // starts on the trapezium's left edge
  const TAreaMeasures a = AreaMeasures(*Road);
  EXPECT_TRUE(a.Success);
  ExpectValue(a.Length, 40, "length");
  ExpectValue(a.WidthStart, 7, "width at start");
}

TEST_F(AreaMeasuresTest, CrossingsCoveringLessThanHalfTheExtentKeepTheVertexExtent) {
  auto* strip = Make<TRazdPolItem>(S, {{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {0, 10, 0}});
  Axis(S, {{40, -5, 0}, {40, 15, 0}}, "PasspSq");  // across the strip's width
  const TAreaMeasures a = AreaMeasures(*strip);
  EXPECT_TRUE(a.Success);
  ExpectValue(a.Length, 10, "length");
  ExpectValue(a.Start, 0, "start");
  ExpectValue(a.Finish, 100, "finish");
}

TEST(AreaMeasures, NoAxisAtAll) {
  TStreetStructure s;
  auto* lawn = Make<TGazonItem>(s, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
  const TAreaMeasures a = AreaMeasures(*lawn);
  EXPECT_FALSE(a.Success);
  EXPECT_EQ(a.SideText(), "???");
  EXPECT_FALSE(a.Start);
  EXPECT_FALSE(a.Finish);
  EXPECT_EQ(TAreaMeasures::NumberText(a.Start), " -1.0");
  EXPECT_NEAR(a.Area, 25, 1e-9);
  EXPECT_EQ(a.AreaText(), " 25.0");
  EXPECT_FALSE(AxisCrossings(*lawn).Success);
}

// ---- curbs along sidewalks and lawns ----

namespace {

// A 10 × 3 sidewalk; neighbours are added along its bottom edge (0) or its top edge (2), sharing its points.
class CurbMeasuresTest : public ::testing::Test {
 protected:
  CurbMeasuresTest() {
    SetCurbWidthDictionary(std::make_unique<TCurbWidthDictionary>(
        TCurbWidthDictionary::FromText("БР 100.30.15=0.15\nБР 100.30.18=0.18\n")));
    Walk = Make<TTrotuarItem>(S, {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}});
  }
  ~CurbMeasuresTest() override { SetCurbWidthDictionary(nullptr); }

  // The records of edge i of the sidewalk, in the edge's direction.
  std::pair<TPointRecord*, TPointRecord*> Edge(int i) {
    return {Walk->Points.Record(i), Walk->Points.Record((i + 1) % 4)};
  }
  TBortItem* Curb(int edge, const std::string& gost, const std::string& note = "") {
    auto* c = Make<TBortItem>(S, {});
    c->Points.InsertPoint(0, Edge(edge).first);
    c->Points.InsertPoint(1, Edge(edge).second);
    c->BortGost = gost;
    c->SetComment(note);
    return c;
  }
  // An area of kind T on the far side of the edge, sharing it.
  template <class T>
  T* Neighbour(int edge, const std::string& note = "") {
    auto [a, b] = Edge(edge);
    const double dy = edge == 0 ? -2 : 2;
    auto* it = Make<T>(S, {});
    it->Points.InsertPoint(0, b);
    it->Points.InsertPoint(1, a);
    it->Points.InsertNewPoint(2, {a->P.X, a->P.Y + dy, 0});
    it->Points.InsertNewPoint(3, {b->P.X, b->P.Y + dy, 0});
    it->SetComment(note);
    return it;
  }
  TStreetStructure S;
  TTrotuarItem* Walk = nullptr;
};

}  // namespace

TEST_F(CurbMeasuresTest, CurbAlongOneEdge) {
  EXPECT_EQ(Walk->CurbLength(), 0);
  Curb(0, "БР 100.30.15");
  EXPECT_NEAR(Walk->EdgeCurbLength(0), 10, kTol);
  EXPECT_EQ(Walk->EdgeCurbLength(1), 0);
  EXPECT_NEAR(Walk->CurbLength(), 10, kTol);
  EXPECT_NEAR(Walk->CurbArea(), 1.5, kTol);
  EXPECT_NEAR(Walk->PolygonArea() - Walk->CurbArea(), 28.5, kTol);
  EXPECT_EQ(Walk->EdgeCurbLength(-1), 0);
  EXPECT_EQ(Walk->EdgeCurbArea(4), 0);
  // Of two counting curbs on one edge the later gives the width.
  Curb(0, "БР 100.30.18");
  EXPECT_NEAR(Walk->EdgeCurbArea(0), 1.8, kTol);
  EXPECT_NEAR(Walk->CurbLength(), 10, kTol);
}

TEST_F(CurbMeasuresTest, CurbBearingOutOfBoundsInAnyCaseDoesNotCount) {
  Curb(0, "БР 100.30.15", "вне ГРАНИЦ");
  EXPECT_EQ(Walk->CurbLength(), 0);
  EXPECT_EQ(Walk->CurbArea(), 0);
}

TEST_F(CurbMeasuresTest, LawnOnTheEdge) {
  Curb(2, "БР 100.30.15");
  auto* lawn = Neighbour<TGazonItem>(2);
  EXPECT_EQ(Walk->EdgeCurbLength(2), 0);  // whatever curbs share it
  EXPECT_EQ(Walk->EdgeCurbArea(2), 0);
  // A lawn bearing the note in other letter case still takes the length, but not the area.
  lawn->SetComment("вне ГРАНИЦ");
  EXPECT_EQ(Walk->EdgeCurbLength(2), 0);
  EXPECT_NEAR(Walk->EdgeCurbArea(2), 1.5, kTol);
}

TEST_F(CurbMeasuresTest, SecondSidewalkHalvesTheCurbArea) {
  Curb(0, "БР 100.30.15");
  auto* other = Neighbour<TTrotuarItem>(0);
  EXPECT_NEAR(Walk->EdgeCurbArea(0), 0.75, kTol);
  EXPECT_NEAR(Walk->EdgeCurbLength(0), 10, kTol);
  EXPECT_NEAR(other->EdgeCurbArea(0), 0.75, kTol);  // the same edge, seen from the other side
  other->SetComment("ВНЕ границ");
  EXPECT_NEAR(Walk->EdgeCurbArea(0), 1.5, kTol);
}

TEST_F(CurbMeasuresTest, LawnEdgesHaveNoLawnRule) {
  // A lawn above the sidewalk, a curb between them, and a second lawn above the first.
  auto* lawn = Neighbour<TGazonItem>(2);
  auto* curb = Make<TBortItem>(S, {});
  curb->Points.InsertPoint(0, lawn->Points.Record(2));
  curb->Points.InsertPoint(1, lawn->Points.Record(3));
  curb->BortGost = "БР 100.30.15";
  EXPECT_NEAR(lawn->EdgeCurbLength(2), 10, kTol);
  EXPECT_NEAR(lawn->EdgeCurbArea(2), 1.5, kTol);
  auto* upper = Make<TGazonItem>(S, {});
  upper->Points.InsertPoint(0, lawn->Points.Record(3));
  upper->Points.InsertPoint(1, lawn->Points.Record(2));
  upper->Points.InsertNewPoint(2, {10, 9, 0});
  upper->Points.InsertNewPoint(3, {0, 9, 0});
  EXPECT_NEAR(lawn->EdgeCurbArea(2), 0.75, kTol);
  EXPECT_NEAR(lawn->EdgeCurbLength(2), 10, kTol);
  EXPECT_NEAR(lawn->CurbArea(), 0.75, kTol);
  EXPECT_EQ(Walk->CurbLength(), 0);  // the sidewalk's top edge is a lawn's, without a curb
}
